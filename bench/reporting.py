"""The reporting of bench/run: the figures of a run judged against the targets below, the tables,
docs/performance.md (bench/performance.md.in with the figures filled in) and its plot.

The template is the whole text of the page. The script fills in each ${name} with a figure or a
table, and keeps the wording that fits the run where the template offers two (fill_template)."""

import datetime
import math
import re
import statistics
import string
import subprocess
import textwrap
from pathlib import Path

from measuring import AGAINST_PROGRAMS, BUILTIN, CACHE_SIMULATED, HAND_FLOOR


# Every target and threshold the run judges by. The targets are set for TARGET_SIZE entries.
TARGET_SIZE = 10 ** 6
TARGETS = {
    "textbook speedup": 20,   # listbackward at least this many times faster than the textbook program
    "cat ratio": 3,           # listbackward at most this many times cat's time moving the same bytes
    "peak MB": 32,            # listbackward's peak memory at most this many MB (10^6 bytes)
    "start-up ratio": 1.2,    # listcount's start-up at most this many times an empty C program's
    "hand floor ratio": 2,    # listbackward at most this many times the hand-written floor's time
    "stack KiB": 8192,        # listbackward finishes at the stack a session starts with
    "growth slack": 1.5,      # instructions grow at most this many times as fast as the entries
}
# Between two programs in the same rounds, a median ratio within this of 1 is no difference; beyond
# it, a difference counts only where every round agrees, as the rounds of a busy machine scatter
# widely.
SAME_WITHIN = 0.03
# A 1-minute load average above this many per core, at any point of the timed rounds, makes the
# wall-time ratios of the run unreliable (the instruction counts are not affected).
LOAD_PER_CORE_UNRELIABLE = 0.5

GROWTH_PROGRAMS = ["listbackward", "listcompare", "linkqueue", "treering"]
TEMPLATE = Path(__file__).resolve().parent / "performance.md.in"


# ---------------------------------------------------------------------------------------------
# Reading the figures

class Figures:
    """The figures of one run as measure() keeps them, with the medians and ratios the page quotes."""

    def __init__(self, data):
        self.data = data
        self.sizes = data["sizes"]
        self.largest = self.sizes[-1]
        self.lower = self.sizes[-2] if len(self.sizes) > 1 else None
        self.samples = {(entry["case"], entry["size"], entry["cpus"]): entry["runs"] for entry in data["samples"]}
        counts = data["instructions"]["counts"]
        self.events = {(entry["case"], entry["size"]): entry["events"] for entry in counts}
        self.against = data["against"]

    def has(self, case, size, cpus="all"):
        return (case, size, cpus) in self.samples

    def median(self, case, size, field="wall", cpus="all"):
        return statistics.median(run[field] for run in self.samples[(case, size, cpus)])

    def statuses(self, case, size, cpus="all"):
        return sorted({run["status"] for run in self.samples[(case, size, cpus)]})

    def ratios(self, top, bottom, size, cpus="all"):
        """One program's wall time divided by the other's, round by round."""
        pairs = zip(self.samples[(top, size, cpus)], self.samples[(bottom, size, cpus)])
        return [first["wall"] / second["wall"] for first, second in pairs]

    def ratio(self, top, bottom, size, cpus="all"):
        return statistics.median(self.ratios(top, bottom, size, cpus))

    def counted(self, case, size, event="Ir"):
        return self.events.get((case, size), {}).get(event)

    def counted_ratio(self, top, bottom, size):
        first, second = self.counted(top, size), self.counted(bottom, size)
        return first / second if first and second else None

    def label(self, case):
        """A case as the page names it: an --against build by its revision."""
        name, _, against = case.partition("@")
        return f"{name} at {self.against['revision']}" if against else name


def power_of_ten(size):
    exponent = len(str(size)) - 1
    return f"10^{exponent}" if size == 10 ** exponent else f"{size:,}"


def seconds_text(value):
    return f"{value:.3f} s" if value >= 0.1 else f"{value * 1000:.1f} ms"


def ms_text(value):
    milliseconds = value * 1000
    return f"{milliseconds:.2f}" if milliseconds < 10 else f"{milliseconds:.1f}" if milliseconds < 100 else \
        f"{milliseconds:.0f}"


def mb_text(count):
    return f"{count / 1e6:.1f}"


def ratio(value, base):
    """value / base, or None where the base was too small to measure (user time is counted in
    4 ms steps, so a short run can show none)."""
    return None if value is None or not base else value / base


def times_text(value, after=""):
    """A ratio as "n times", with words after it; a dash where it was not measured."""
    return "–" if value is None else (f"{value:.2f} times" if value < 10 else f"{value:.1f} times") + after


def status_text(status):
    return "0" if status == 0 else f"killed by signal {status - 128}" if status > 128 else f"status {status}"


def ending_text(status):
    """How a run ended, as a sentence goes on after the program's name."""
    return "finishes" if status == 0 else f"is killed by signal {status - 128}" if status > 128 else \
        f"ends with status {status}"


def table(header, rows):
    """A Markdown table; a column whose header starts with '>' is aligned right."""
    names = [name.lstrip(">") for name in header]
    lines = ["| " + " | ".join(names) + " |", "|" + "|".join("---:" if name.startswith(">") else "---"
                                                               for name in header) + "|"]
    lines += ["| " + " | ".join(str(cell) for cell in row) + " |" for row in rows]
    return "\n".join(lines)


# ---------------------------------------------------------------------------------------------
# The targets

def verdict(met_all, met_one=None):
    text = "yes" if met_all else "**no**"
    if met_one is not None and met_one != met_all:
        text += "; on one core " + ("yes" if met_one else "**no**")
    return text


def against_verdict(ratios, limit=1.0):
    median = statistics.median(ratios)
    if median <= limit - SAME_WITHIN and max(ratios) < limit:
        return "faster"
    if median >= limit + SAME_WITHIN and min(ratios) > limit:
        return "**slower**"
    return "no slower, **not faster**"


def spread_text(ratios):
    return f"rounds {min(ratios):.2f} to {max(ratios):.2f}"


def judge(fig):
    """One row per target: what it asks, what is expected, the figure on all cores, on one core, in
    instructions, and whether it is met; then, for each target not met, why, from the figures."""
    n = fig.largest
    pinned = fig.has("listbackward", n, "0")
    rows, reasons = [], []

    def wall_ratio(top, bottom, size=n):
        return (fig.ratio(top, bottom, size), fig.ratio(top, bottom, size, "0") if pinned else None)

    faults = fig.median("listbackward", n, "faults")
    huge = fig.median("listbackward, huge pages", n) if fig.has("listbackward, huge pages", n) else None
    limit = TARGETS["hand floor ratio"]
    to_hand, to_hand_one = wall_ratio("listbackward", HAND_FLOOR)
    counted = fig.counted_ratio("listbackward", HAND_FLOOR, n)
    rows.append(["listbackward against the hand-written floor (same bytes, a malloc a node)",
                 f"at most {limit} times its time", times_text(to_hand), times_text(to_hand_one),
                 times_text(counted, " as many in listbackward"), verdict(to_hand <= limit, to_hand_one <= limit if
                                                                           pinned else None)])
    if to_hand > limit:
        reasons.append(f"listbackward against the hand-written floor: listbackward executes "
                       f"{times_text(counted, ' the instructions of the floor')}, in its reads (the input layer) "
                       "and above all its prints (printf with a format, once a value); the page faults of the "
                       "nodes, which both take, do not narrow the gap enough." if counted else
                       "listbackward against the hand-written floor: its reads and prints take longer than the "
                       "floor's hand parser and formatter (instructions not counted in this run).")
    limit = TARGETS["textbook speedup"]
    speed, speed_one = wall_ratio("textbook", "listbackward")
    rows.append(["listbackward against the textbook program", f"at least {limit} times faster", times_text(speed),
                 times_text(speed_one), times_text(fig.counted_ratio("textbook", "listbackward", n),
                                                   " as many in the textbook program"),
                 verdict(speed >= limit, speed_one >= limit if pinned else None)])
    if speed < limit:
        reasons.append(f"listbackward against the textbook program: both give each node a malloc of its own, so "
                       f"both take the page faults of fresh memory (listbackward {faults:,.0f}); what listbackward "
                       f"saves is the textbook program's {fig.median('textbook', n, 'writes'):,.0f} writes, which "
                       f"is {times_text(speed)} its time here, not {limit}." +
                       (f" With its heap on huge pages (a measure, not a way to run it) listbackward takes "
                        f"{seconds_text(huge)} instead of {seconds_text(fig.median('listbackward', n))}."
                        if huge else ""))
    limit = TARGETS["cat ratio"]
    to_cat, to_cat_one = wall_ratio("listbackward", "cat")
    rows.append(["listbackward against cat moving the same bytes", f"at most {limit} times its time",
                 times_text(to_cat), times_text(to_cat_one), "–",
                 verdict(to_cat <= limit, to_cat_one <= limit if pinned else None)])
    if to_cat > limit:
        reasons.append(f"listbackward against cat: cat only moves bytes; listbackward also parses and formats every "
                       f"number and allocates, walks and frees {power_of_ten(n)} nodes. The hand-written floor, "
                       f"which does the same work by hand, takes {times_text(fig.ratio(HAND_FLOOR, 'cat', n))} "
                       "cat's time.")
    limit = TARGETS["peak MB"]
    peak = fig.median("listbackward", n, "peak")
    peak_one = fig.median("listbackward", n, "peak", "0") if pinned else None
    rows.append(["listbackward's peak memory", f"at most {limit} MB", mb_text(peak) + " MB",
                 mb_text(peak_one) + " MB" if pinned else "–", "–",
                 verdict(peak <= limit * 1e6, peak_one <= limit * 1e6 if pinned else None)])
    if peak > limit * 1e6:
        nodes = fig.median("nodes only", n, "peak") - fig.median("no nodes", 0, "peak")
        reasons.append(f"listbackward's peak memory: each node is a malloc of its own, {nodes / n:.1f} bytes a node "
                       f"with the allocator's header and alignment ({mb_text(nodes)} MB for the nodes), and the "
                       "reverse print keeps a pending call a node on its stack (see Memory).")
    limit = TARGETS["start-up ratio"]
    start, start_one = fig.ratio("listcount", "empty C program", 0), fig.ratio("listcount", "empty C program", 0, "0")
    figure = times_text(start)
    if fig.has(BUILTIN, 0):
        figure += f" (with the C++ runtime built in: {times_text(fig.ratio(BUILTIN, 'empty C program', 0))})"
    rows.append(["listcount (reads nothing) starting, against an empty C program", f"at most {limit} times its time",
                 figure, times_text(start_one),
                 times_text(fig.counted_ratio("listcount", "empty C program", 0), " the empty program's"),
                 verdict(start <= limit, start_one <= limit)])
    if start > limit:
        reasons.append(f"listcount's start-up: it takes {fig.median('listcount', 0, 'faults') - fig.median('empty C program', 0, 'faults'):.0f} "
                       "page faults more than the empty program (the C++ runtime, the standard streams' buffers); "
                       "see Start-up.")
    stack = fig.data["checks"]["stack"]
    rows.append([f"listbackward at the stack a session starts with ({TARGETS['stack KiB'] // 1024} MiB)", "finishes",
                 f"listbackward: {status_text(stack['listbackward'])}; the textbook program: "
                 f"{status_text(stack['textbook'])}", "–", "–", verdict(stack["listbackward"] == 0)])
    if stack["listbackward"] != 0:
        reasons.append(f"listbackward at the default stack: it {ending_text(stack['listbackward'])}.")
    if fig.lower and fig.counted("listbackward", fig.lower):
        factor = n / fig.lower
        growth = {name: fig.counted(name, n) / fig.counted(name, fig.lower) for name in GROWTH_PROGRAMS}
        slack = TARGETS["growth slack"]
        rows.append([f"instructions from {power_of_ten(fig.lower)} to {power_of_ten(n)} entries ({factor:g} times as "
                     "many)", f"at most {factor * slack:g} times as many", "–", "–",
                     ", ".join(f"{name} {value:.1f} times" for name, value in growth.items()),
                     verdict(all(value <= factor * slack for value in growth.values()))])
        reasons += [f"the instructions of {name} grow {value:.1f} times, faster than its entries."
                    for name, value in growth.items() if value > factor * slack]
    return rows, reasons


# ---------------------------------------------------------------------------------------------
# The page's tables, a list of rows each

def size_rows(fig, names, sizes, cpus="all"):
    rows = []
    for size in sizes:
        for name in names:
            if not fig.has(name, size, cpus):
                continue
            rows.append([power_of_ten(size), fig.label(name)] +
                        [ms_text(fig.median(name, size, field, cpus)) for field in ("wall", "user", "sys")] +
                        [mb_text(fig.median(name, size, "peak", cpus)), f"{fig.median(name, size, 'faults', cpus):,.0f}",
                         f"{fig.median(name, size, 'writes', cpus):,.0f}",
                         times_text(fig.ratio(name, HAND_FLOOR, size, cpus)),
                         times_text(fig.ratio("textbook", name, size, cpus)), times_text(fig.ratio(name, "cat", size, cpus))])
    return rows


SIZE_HEADER = ["Entries", "Program", ">Wall ms", ">User ms", ">System ms", ">Peak MB", ">Page faults", ">Writes",
               ">This over the hand floor's time", ">Textbook's time over this", ">This over cat's time"]


def before_after_rows(fig):
    """Every program also run from the --against build, at the largest size: time, peak memory and
    page faults, then and now."""
    n, rows = fig.largest, []
    for name in AGAINST_PROGRAMS:
        against = name + "@against"
        ratios = fig.ratios(name, against, n)
        rows.append([name, ms_text(fig.median(against, n)), ms_text(fig.median(name, n)),
                     f"{statistics.median(ratios):.2f} ({min(ratios):.2f} to {max(ratios):.2f})",
                     mb_text(fig.median(against, n, "peak")), mb_text(fig.median(name, n, "peak")),
                     f"{fig.median(against, n, 'faults'):,.0f}", f"{fig.median(name, n, 'faults'):,.0f}"])
    return rows


def growth_rows(fig):
    start_up = fig.median("listcount", 0)
    names = GROWTH_PROGRAMS + ([name + "@against" for name in GROWTH_PROGRAMS] if fig.against else [])
    rows = []
    for name in names:
        for size in fig.sizes:
            wall = fig.median(name, size)
            rows.append([fig.label(name), power_of_ten(size), ms_text(wall), ms_text(fig.median(name, size, "user")),
                         ms_text(fig.median(name, size, "sys")), mb_text(fig.median(name, size, "peak")),
                         f"{max(wall - start_up, 0) / size * 1e9:.0f} ns"])
    return rows


def instruction_rows(fig):
    rows = []
    lower, n = fig.lower, fig.largest
    for name in GROWTH_PROGRAMS + ["textbook"]:
        low, high = fig.counted(name, lower), fig.counted(name, n)
        if low and high:
            rows.append([name, f"{low:,}", f"{high:,}", f"{high / n:,.0f}", times_text(high / low),
                         times_text(ratio(fig.median(name, n), fig.median(name, lower))),
                         times_text(ratio(fig.median(name, n, "user"), fig.median(name, lower, "user")))])
    return rows


def cache_rows(fig):
    rows = []
    for name in CACHE_SIMULATED:
        for size in (fig.lower, fig.largest):
            events = fig.events.get((name, size), {})
            if "D1mr" in events:
                first = events["D1mr"] + events["D1mw"]
                second = events["DLmr"] + events["DLmw"]
                rows.append([name, power_of_ten(size), f"{events['Ir'] / size:,.0f}", f"{first / size:.1f}",
                             f"{second / size:.2f}", f"{fig.median(name, size, 'user') / size * 1e9:.0f} ns"])
    return rows


def against_rows(fig):
    rows = []
    for name in AGAINST_PROGRAMS:
        against = name + "@against"
        for size in fig.sizes:
            pinned = fig.has(name, size, "0")
            ratios = fig.ratios(name, against, size)
            ratios_one = fig.ratios(name, against, size, "0") if pinned else None
            rows.append([name, power_of_ten(size), ms_text(fig.median(name, size)), ms_text(fig.median(against, size)),
                         f"{statistics.median(ratios):.2f} ({min(ratios):.2f} to {max(ratios):.2f})",
                         f"{statistics.median(ratios_one):.2f} ({min(ratios_one):.2f} to {max(ratios_one):.2f})"
                         if pinned else "",
                         f"{fig.counted_ratio(name, against, size):.3f}" if fig.counted(against, size) else "",
                         f"{fig.median(name, size, 'peak') / fig.median(against, size, 'peak'):.3f}"])
    return rows


def startup_rows(fig):
    rows = []
    names = ["listcount", BUILTIN, "empty C program"] + (["listcount@against"] if fig.against else [])
    labels = {BUILTIN: "listcount, C++ runtime built in"}
    for name in names:
        if fig.has(name, 0):
            counted = fig.counted(name, 0)
            rows.append([labels.get(name, fig.label(name)), f"{fig.median(name, 0) * 1000:.2f}",
                         f"{fig.median(name, 0, 'user') * 1000:.2f}", f"{fig.median(name, 0, 'sys') * 1000:.2f}",
                         mb_text(fig.median(name, 0, "peak")), f"{fig.median(name, 0, 'faults'):.0f}",
                         f"{counted:,}" if counted else "", times_text(fig.ratio(name, "empty C program", 0)),
                         times_text(fig.ratio(name, "empty C program", 0, "0"))])
    return rows


MICRO_NOTES = {
    "readIntegers": "readInt over 2^21 numbers",
    "readWords": "readWord over 2^20 words",
    "readLines": "readLine over 2^20 lines",
    "buildAtTail": "buildListAtTail, 2^20 entries",
    "buildAtHead": "buildListAtHead, 2^20 entries",
    "releaseList": "freeList, 2^20 nodes",
    "countdownList": "buildCountdownList and freeList",
}


def micro_rows(micro):
    """One row a benchmark: its largest run, and for the builders the fit of cost to n."""
    largest, fits = {}, {}
    for entry in micro:
        family = entry["run_name"].split("/")[0]
        if entry.get("aggregate_name") == "BigO":
            fits.setdefault(family, {}).update(coefficient=entry["real_coefficient"], order=entry["big_o"])
        elif entry.get("aggregate_name") == "RMS":
            fits.setdefault(family, {})["rms"] = entry["rms"]
        elif entry.get("run_type") == "iteration" and entry.get("items_per_second"):
            largest[family] = entry
    rows = []
    for family, entry in largest.items():
        fit = fits.get(family)
        rows.append([MICRO_NOTES.get(family, family), f"{1e9 / entry['items_per_second']:.1f} ns",
                     f"{entry['items_per_second'] / 1e6:.1f} million",
                     f"fits {fit['order']}: {fit['coefficient']:.0f} ns an entry, {fit['rms'] * 100:.0f} % off the fit"
                     if fit else ""])
    return rows


def duration_text(seconds):
    minutes, rest = divmod(round(seconds), 60)
    return f"{minutes} min {rest} s" if minutes else f"{rest} s"


# ---------------------------------------------------------------------------------------------
# The page: bench/performance.md.in with the figures filled in. page_values gives each ${name} of
# the template its figure or table, and each name that %if lines test a True or False.

def page_values(fig):
    data, n, lower = fig.data, fig.largest, fig.lower
    machine, load = data["machine"], data["load"]
    cores = machine["cores"] or 1
    outputs = data["checks"]["outputs"]
    bad = [f"{fig.label(case)} at {size or 'start-up'}{'' if cpus == 'all' else ' on one core'}: "
           + ", ".join(status_text(status) for status in fig.statuses(case, size, cpus))
           for case, size, cpus in fig.samples if fig.statuses(case, size, cpus) != [0]]
    stack = data["checks"]["stack"]
    bare = fig.median("no nodes", 0, "peak")
    nodes = fig.median("nodes only", n, "peak") - bare
    textbook = {field: fig.median("textbook", n, field) for field in ("wall", "user", "sys")}
    ours = {field: fig.median("listbackward", n, field) for field in ("wall", "user", "sys")}
    floor = {field: fig.median("floor", n, field) for field in ("wall", "user", "sys", "faults")}
    huge = {field: fig.median("floor, huge pages", n, field) for field in ("wall", "sys", "faults")}
    huge_ratios = fig.ratios("floor, huge pages", "floor", n)
    judged, reasons = judge(fig)
    values = {
        "date": datetime.datetime.fromisoformat(data["started"]).strftime("%Y-%m-%d %H:%M"),
        "command": data["command"], "duration": duration_text(data["duration"]),
        "stages": ", ".join(f"{name} {duration_text(seconds)}" for name, seconds in data["stages"].items()),
        "processor": machine["processor"], "cores": cores, "system": machine["system"],
        "compiler": machine["compiler"], "transparent_huge_pages": machine["transparent huge pages"],
        "niced": bool(machine["niceness"]), "niceness": machine["niceness"],
        "load_before": f"{load['before'][0]:.2f}", "load_after": f"{load['after'][0]:.2f}",
        "load_highest": f"{load['highest']:.2f}", "load_per_core": f"{load['highest'] / cores:.2f}",
        "load_limit": f"{LOAD_PER_CORE_UNRELIABLE}", "load_high": load["highest"] > LOAD_PER_CORE_UNRELIABLE * cores,
        "runs": data["runs"], "n": power_of_ten(n), "lower": power_of_ten(lower) if lower else "",
        "target_size": power_of_ten(TARGET_SIZE), "short_of_target_size": n != TARGET_SIZE,
        "targets_table": table(["Target", "Expected", "All cores", "One core", "Instructions", "Met"], judged),
        "all_met": not reasons, "not_met": "\n".join("- " + reason for reason in reasons),
        "stack_mib": TARGETS["stack KiB"] // 1024,
        "textbook_default_stack": ending_text(stack["textbook"]), "listbackward_default_stack":
            ending_text(stack["listbackward"]),
        "size_table": table(SIZE_HEADER, size_rows(fig, ["listbackward", HAND_FLOOR, "textbook", "cat",
                                                         "listbackward, huge pages", "floor", "floor, huge pages"],
                                                   fig.sizes)),
        "pinned_table": table(SIZE_HEADER, size_rows(fig, ["listbackward", HAND_FLOOR, "textbook", "cat"], [n], "0")),
        "outputs_same": all(value["identical"] for value in outputs.values()),
        "hand_same": all(value.get("hand identical") for value in outputs.values()),
        "output_bytes": "; ".join(f"{power_of_ten(int(size))}: {value['input bytes']:,} bytes in, "
                                  f"{value['output bytes']:,} out" for size, value in outputs.items()),
        "runs_failed": bool(bad), "failed_runs": "; ".join(bad),
        "tb_wall": seconds_text(textbook["wall"]), "tb_cpu": seconds_text(textbook["user"] + textbook["sys"]),
        "tb_user": seconds_text(textbook["user"]), "tb_sys": seconds_text(textbook["sys"]),
        "tb_sys_share": f"{textbook['sys'] / (textbook['user'] + textbook['sys']) * 100:.0f}",
        "tb_writes": f"{fig.median('textbook', n, 'writes'):,.0f}",
        "lb_writes": f"{fig.median('listbackward', n, 'writes'):,.0f}",
        "tb_call_share": f"{max(textbook['sys'] - floor['sys'], 0) / textbook['sys'] * 100:.0f}",
        "lb_sys_share": f"{ours['sys'] / (ours['user'] + ours['sys']) * 100:.0f}",
        "lb_wall": seconds_text(ours["wall"]),
        "floor_wall": seconds_text(floor["wall"]), "floor_user": seconds_text(floor["user"]),
        "floor_sys": seconds_text(floor["sys"]), "floor_faults": f"{floor['faults']:,.0f}",
        "huge_wall": seconds_text(huge["wall"]), "huge_faults": f"{huge['faults']:,.0f}",
        "huge_ratio": f"{statistics.median(huge_ratios):.2f}", "huge_sys": seconds_text(huge["sys"]),
        "huge_spread": spread_text(huge_ratios),
        # The floor is a limit only for memory handed out in 4 KiB pages; the page says so where this
        # run shows it.
        "huge_pages_faster": against_verdict(huge_ratios) == "faster",
        "bare_wall": seconds_text(fig.median("no nodes", 0)), "bare_faults": f"{fig.median('no nodes', 0, 'faults'):,.0f}",
        "tb_above": seconds_text(textbook["wall"] - floor["wall"]),
        "lb_above": seconds_text(max(ours["wall"] - floor["wall"], 0)),
        "lb_peak": mb_text(fig.median("listbackward", n, "peak")), "nodes_mb": mb_text(nodes),
        "nodes_each": f"{nodes / n:.1f}", "bare_mb": mb_text(bare),
    }
    values.update(stack_values(fig, nodes))
    values.update(growth_values(fig))
    values.update(startup_values(fig))
    values.update(against_values(fig))
    values.update(hand_values(fig))
    values.update(allocation_values(fig))
    values["draw_table"] = table(
        ["Entries", ">listbackward --draw: bytes added", ">Lines added", ">Time over listbackward's",
         ">linkqueue --draw, a picture after each enqueue", ">Per enqueue"],
        [[power_of_ten(size), f"{data['checks']['drawn'][str(size)]['bytes']:,}",
          f"{data['checks']['drawn'][str(size)]['lines']:,}",
          times_text(fig.ratio("listbackward --draw", "listbackward", size)),
          seconds_text(fig.median("linkqueue --draw", size)),
          f"{fig.median('linkqueue --draw', size) / size * 1e6:.1f} µs"] for size in fig.sizes])
    values["micro_table"] = table(["Benchmark", ">Time per item", ">Items a second", "Cost against n"],
                                  micro_rows(data["micro"]))
    return values


def hand_values(fig):
    """listbackward against the hand-written floor, and what the page faults of its nodes cost it."""
    n = fig.largest
    ours = {field: fig.median("listbackward", n, field) for field in ("wall", "user", "sys", "faults", "peak")}
    hand = {field: fig.median(HAND_FLOOR, n, field) for field in ("wall", "user", "sys", "faults", "peak")}
    huge = {field: fig.median("listbackward, huge pages", n, field) for field in ("wall", "faults")}
    huge_ratios = fig.ratios("listbackward, huge pages", "listbackward", n)
    values = {"hand_ratio": times_text(fig.ratio("listbackward", HAND_FLOOR, n)),
              "hand_spread": spread_text(fig.ratios("listbackward", HAND_FLOOR, n)),
              "hand_wall": seconds_text(hand["wall"]), "hand_user": seconds_text(hand["user"]),
              "hand_sys": seconds_text(hand["sys"]), "hand_faults": f"{hand['faults']:,.0f}",
              "hand_peak": mb_text(hand["peak"]),
              "lb_user": seconds_text(ours["user"]), "lb_sys": seconds_text(ours["sys"]),
              "lb_faults": f"{ours['faults']:,.0f}",
              "lb_huge_wall": seconds_text(huge["wall"]), "lb_huge_faults": f"{huge['faults']:,.0f}",
              "lb_huge_ratio": f"{statistics.median(huge_ratios):.2f}", "lb_huge_spread": spread_text(huge_ratios),
              "hand_counted": bool(fig.counted(HAND_FLOOR, n) and fig.counted("listbackward", n))}
    # What releasing every node at the end costs: freeList's micro-benchmark, a node.
    release = [entry for entry in fig.data["micro"] if entry["run_name"].startswith("releaseList/")
               and entry.get("run_type") == "iteration" and entry.get("items_per_second")]
    values["release_measured"] = bool(release)
    if release:
        each = 1 / release[-1]["items_per_second"]
        values.update(release_each=f"{each * 1e9:.1f} ns", release_total=seconds_text(each * n))
    if values["hand_counted"]:
        values.update(lb_ir_each=f"{fig.counted('listbackward', n) / n:,.0f}",
                      hand_ir_each=f"{fig.counted(HAND_FLOOR, n) / n:,.0f}",
                      hand_ir_ratio=times_text(fig.counted_ratio("listbackward", HAND_FLOOR, n)))
    return values


def allocation_values(fig):
    """The allocations memcheck counted in listbackward, now and in the --against build."""
    counted = fig.data["instructions"].get("allocations") or {}
    values = {"allocations_counted": "listbackward" in counted, "allocations_against": False}
    if not values["allocations_counted"]:
        return values
    def releases(count):
        return f"{count:,} release" + ("" if count == 1 else "s")

    values.update(allocation_entries=f"{counted['entries']:,}",
                  lb_allocations=f"{counted['listbackward']['allocations']:,}",
                  lb_releases=releases(counted['listbackward']['releases']))
    if HAND_FLOOR in counted:
        values["hand_allocations"] = f"{counted[HAND_FLOOR]['allocations']:,}"
    against = counted.get("listbackward@against")
    if against and fig.against:
        values.update(allocations_against=True, against_allocations=f"{against['allocations']:,}",
                      against_releases=releases(against['releases']))
    return values


def stack_values(fig, nodes):
    """What the reverse print really keeps on its stack, from the growth of listbackward's peak
    memory between the two largest sizes less the growth of the nodes alone."""
    n, lower = fig.largest, fig.lower
    grown = fig.median("listbackward", n, "peak") - fig.median("listbackward", lower, "peak")
    nodes_grown = fig.median("nodes only", n, "peak") - fig.median("nodes only", lower, "peak")
    each = (grown - nodes_grown) / (n - lower)
    frame = fig.data["stack frames"].get("printListBackward")
    values = {"stack_each": f"{each:.1f}", "stack_mb": mb_text(each * n),
              "rest_mb": mb_text(fig.median("listbackward", n, "peak") - nodes - each * n),
              "frame_found": frame is not None, "frame_inlined": False}
    if frame is None:
        return values
    # A call also pushes its return address, 8 bytes, outside the frame GCC reports.
    per_frame = (frame + 8) / each if each > 0 else 0
    values.update(frame=frame, frame_with_return=frame + 8, nodes_a_frame=f"{per_frame:.1f}",
                  frame_inlined=per_frame >= 1.5)
    return values


def growth_values(fig):
    n, lower = fig.largest, fig.lower
    factor = n / lower
    values = {"factor": f"{factor:g}", "growth_table": table(
        ["Program", ">Entries", ">Wall ms", ">User ms", ">System ms", ">Peak MB", ">Wall per entry, start-up taken off"],
        growth_rows(fig))}
    for name in ("wall", "user", "sys"):
        values[f"tree_{name}_growth"] = f"{fig.median('treering', n, name) / fig.median('treering', lower, name):.1f}"
    values.update(tree_peak=mb_text(fig.median("treering", n, "peak")),
                  tree_peak_lower=mb_text(fig.median("treering", lower, "peak")))
    third = fig.data["machine"]["caches"].get("3")
    values["l3"] = f"{third['bytes'] // 1024 // 1024} MiB" if third else "size unknown"
    # The page leaves out the sentences whose figures the run did not count.
    values.update(instructions_counted=False, caches_counted=False)
    user = {size: fig.median("treering", size, "user") / size for size in (lower, n)}
    values.update(tree_user_lower=f"{user[lower] * 1e9:.0f} ns", tree_user_n=f"{user[n] * 1e9:.0f} ns")
    if not fig.counted("treering", n):
        return values
    values["instructions_counted"] = True
    values["instructions_table"] = table(
        ["Program", f">Instructions at {power_of_ten(lower)}", f">At {power_of_ten(n)}", ">A entry",
         ">Growth", ">Wall time growth", ">User time growth"], instruction_rows(fig))
    values["ir_growths"] = ", ".join(f"{fig.counted(name, n) / fig.counted(name, lower):.1f} times ({name})"
                                     for name in GROWTH_PROGRAMS)
    values["tree_ir_growth"] = f"{fig.counted('treering', n) / fig.counted('treering', lower):.1f}"
    simulated = fig.data["instructions"]["caches"]
    if not fig.counted("treering", n, "D1mr") or not simulated:
        return values
    values["caches_counted"] = True
    values["caches"] = ", ".join(f"{label} {int(simulated[name].split(',')[0]) // 1024} KiB" for name, label in
                                 (("D1", "first-level data cache"), ("LL", "second-level cache")))
    values["cache_table"] = table(["Program", ">Entries", ">Instructions a entry", ">First-level data misses a entry",
                                   ">Second-level misses a entry", ">User time a entry"], cache_rows(fig))
    misses = {(name, size): (fig.counted(name, size, "DLmr") + fig.counted(name, size, "DLmw")) / size
              for name in CACHE_SIMULATED for size in (lower, n)}
    for size, suffix in ((lower, "lower"), (n, "n")):
        values[f"tree_miss_{suffix}"] = f"{misses[('treering', size)]:.1f}"
        values[f"lb_miss_{suffix}"] = f"{misses[('listbackward', size)]:.1f}"
    # The user time each added miss an entry came with: a whole miss more an entry at the least,
    # or the quotient says nothing.
    added = misses[("treering", n)] - misses[("treering", lower)]
    values["tree_extra_text"] = f": {(user[n] - user[lower]) / added * 1e9:.0f} ns more for each miss added" \
        if added >= 1 else ""
    return values


def startup_values(fig):
    values = {"startup_runs": fig.data["startup runs"], "startup_table": table(
        ["Program", ">Wall ms", ">User ms", ">System ms", ">Peak MB", ">Page faults", ">Instructions",
         ">Against the empty program", ">On one core"], startup_rows(fig))}
    ours, empty = fig.median("listcount", 0, "faults"), fig.median("empty C program", 0, "faults")
    # How listcount was linked, and whether the run also has it with the runtime built in to set
    # beside it: only worth saying where listcount as built loads the shared library.
    runtime = fig.data["checks"].get("listcount runtime")
    values.update(runtime_shared=runtime == "shared", runtime_built_in=bool(runtime) and runtime != "shared",
                  builtin_compared=fig.has(BUILTIN, 0) and runtime == "shared",
                  startup_faults=f"{ours - empty:.0f}")
    if values["builtin_compared"]:
        values.update(builtin_fewer_faults=f"{ours - fig.median(BUILTIN, 0, 'faults'):.0f}",
                      builtin_ms=f"{fig.median(BUILTIN, 0) * 1000:.2f}",
                      listcount_ms=f"{fig.median('listcount', 0) * 1000:.2f}")
    return values


def against_values(fig):
    """The section on the --against build, when the run had one."""
    if not fig.against:
        return {"against": False, "lb_ir_counted": False}
    against = fig.against
    n, name = fig.largest, "listbackward"
    then = {field: fig.median(name + "@against", n, field) for field in ("wall", "faults", "peak")}
    now = {field: fig.median(name, n, field) for field in ("wall", "faults", "peak")}
    ratios = fig.ratios(name, name + "@against", n)
    pool = {"lb_then_wall": seconds_text(then["wall"]), "lb_now_wall": seconds_text(now["wall"]),
            "lb_then_faults": f"{then['faults']:,.0f}", "lb_now_faults": f"{now['faults']:,.0f}",
            "lb_then_peak": mb_text(then["peak"]), "lb_now_peak": mb_text(now["peak"]),
            "lb_now_over_then": f"{statistics.median(ratios):.2f}", "lb_now_over_then_spread": spread_text(ratios),
            "lb_ir_now_over_then": times_text(fig.counted_ratio(name, name + "@against", n)),
            "lb_ir_counted": fig.counted_ratio(name, name + "@against", n) is not None}
    return {**pool, "against": True, "against_revision": against["revision"], "against_commit": against["commit"][:12],
            "against_subject": against["subject"], "same_within": f"{SAME_WITHIN:.0%}", "against_table": table(
                ["Program", ">Entries", ">Wall ms", f">{against['revision']} wall ms",
                 ">Wall ratio (rounds lowest to highest)", ">On one core", ">Instruction ratio", ">Peak memory ratio"],
                against_rows(fig)),
            "before_after_table": table(
                ["Program", f">{against['revision']} wall ms", ">Now wall ms", ">Now over then (rounds)",
                 f">{against['revision']} peak MB", ">Now peak MB", f">{against['revision']} page faults",
                 ">Now page faults"], before_after_rows(fig))}


# A line of the template that is an instruction to fill_template rather than text of the page.
TEMPLATE_LINE = re.compile(r"\s*%(?:(if|elif) (\w+)|(else|end)|#.*)\s*")


def choose_wording(text, values):
    """The template's text with its lines of choice taken out, keeping the wording that fits.

    A choice is a run of lines like these, each on a line of its own, not nested:
        %if NAME       the text up to the next %elif, %else or %end, kept when values[NAME] is True
        %elif NAME     the same, for a NAME tried when the ones above were not True
        %else          the text kept when none of the names above were True
        %end           the end of the choice
    A line that starts with %# is a note on the template and is left out of the page."""
    kept, choosing, taking, taken = [], False, True, False
    for number, line in enumerate(text.splitlines(keepends=True), 1):
        match = TEMPLATE_LINE.fullmatch(line.rstrip("\n"))
        if not match:
            if taking:
                kept.append(line)
            continue
        keyword, name = match.group(1) or match.group(3), match.group(2)
        if keyword is None:
            continue
        if (keyword == "if") == choosing:
            raise ValueError(f"{TEMPLATE.name}, line {number}: %{keyword} " +
                             ("inside a choice" if choosing else "outside a choice"))
        if name is not None and not isinstance(values.get(name), bool):
            raise ValueError(f"{TEMPLATE.name}, line {number}: {name} is not one of the page's True or False values")
        if keyword == "if":
            choosing, taken = True, False
        if keyword == "end":
            choosing, taking = False, True
        else:
            taking = not taken and (values[name] if name else True)
            taken = taken or taking
    if choosing:
        raise ValueError(f"{TEMPLATE.name}: a choice has no %end")
    return "".join(kept)


def reflow(text, width=100):
    """Paragraphs and list items wrapped anew once the figures are in; tables, headings and
    pictures as they are."""
    blocks = []
    for block in re.split(r"\n\s*\n", text.strip()):
        if block.startswith(("|", "#", "![")):
            blocks.append(block)
            continue
        items = re.split(r"\n(?=- )", block)
        blocks.append("\n".join(textwrap.fill(" ".join(item.split()), width, subsequent_indent="  " if
                                             item.startswith("- ") else "", break_long_words=False,
                                             break_on_hyphens=False) for item in items))
    return "\n\n".join(blocks) + "\n"


def fill_template(values):
    """The page's text: the template's wording chosen for this run, then its ${name}s filled in."""
    text = choose_wording(TEMPLATE.read_text(), values)
    return reflow(string.Template(text).substitute(values))


def write_page(fig, page):
    page.write_text(fill_template(page_values(fig)))


# ---------------------------------------------------------------------------------------------
# The plot: docs/performance.svg, drawn by gnuplot

def plot(fig, image, work):
    series = [
        ("listbackward", "listbackward", "#1f5fbf", 1, 2.5),
        (HAND_FLOOR, "hand-written floor (same bytes, a malloc a node)", "#1f9fbf", 2, 2.5),
        ("textbook", "textbook program (flush and scanf per read)", "#c03020", 1, 2.5),
        ("cat", "cat moving the same bytes", "#303030", 2, 2),
        ("floor", "same nodes and recursion, no input or output", "#808080", 3, 2),
        ("floor, huge pages", "the same with huge pages", "#a0a0a0", 4, 2),
        ("listcompare", "listcompare (two lists)", "#2f9f4f", 1, 1.5),
        ("linkqueue", "linkqueue (enqueues, one display)", "#b07f00", 1, 1.5),
        ("treering", "treering (random order)", "#8040a0", 1, 1.5),
    ]
    if fig.against:
        series += [(name + "@against", fig.label(name + "@against"), colour, 2, 1.2)
                   for name, _, colour, _, _ in series if name in ("listcompare", "linkqueue", "treering")]
    walls = [fig.median(name, size) for name, *_ in series for size in fig.sizes]
    data = work / "plot.dat"
    with data.open("w") as out:
        for name, *_ in series:
            out.write("".join(f"{size} {fig.median(name, size):.6f}\n" for size in fig.sizes) + "\n\n")
    lines = [
        "set terminal svg size 1000,540 dynamic font 'sans,12' background '#ffffff'",
        f"set output '{image}'",
        "set multiplot layout 1,2",
        "set logscale xy",
        "set format x '10^{%L}'",
        "set format y '%g'",
        "set xlabel 'entries' offset 0,0.8",
        "set ylabel 'wall time, seconds (median)'",
        f"set xrange [{fig.sizes[0] / 1.6}:{fig.largest * 1.6}]",
        # One scale for both panels, whole decades, so the two read alike.
        f"set yrange [{10 ** math.floor(math.log10(min(walls)))}:{10 ** math.ceil(math.log10(max(walls)))}]",
        "set grid",
        "set key below left Left reverse font ',10' maxrows 4 height 1",
    ]

    def panel(title, chosen):
        plots = [f"'{data}' index {index} using 1:2 with linespoints title '{label}' "
                 f"lc rgb '{colour}' dt {dash} lw {width} pt 7 ps 0.6"
                 for index, (name, label, colour, dash, width) in enumerate(series) if name in chosen]
        return [f"set title '{title}'", "plot " + ", \\\n     ".join(plots)]

    first = ["listbackward", HAND_FLOOR, "textbook", "cat", "floor", "floor, huge pages"]
    lines += panel("listbackward, the floors, the textbook program and cat", first)
    lines += panel("Other programs of the collection",
                   ["listbackward"] + [name for name, *_ in series if name not in first])
    lines.append("unset multiplot")
    script = work / "plot.gp"
    script.write_text("\n".join(lines) + "\n")
    subprocess.run(["gnuplot", str(script)], check=True)
