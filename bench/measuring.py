"""The measuring of bench/run: building the programs, generating their input, timing them in rounds,
counting their instructions with callgrind, timing their start-up, running the micro-benchmarks of
common/, and noting the machine they ran on. bench/run calls these steps in order and keeps what they
return in figures.json; bench/reporting.py reads the figures back."""

import concurrent.futures
import json
import os
import platform
import shutil
import subprocess
import sys
from pathlib import Path

import entries  # bench/entries.py, the input generator

ROOT = Path(__file__).resolve().parent.parent

# The programs also run from an --against build, each with the kind of input it reads (write_inputs):
# every program that reads a list, a queue, a tree or a register of any length, and linereverse.
AGAINST_PROGRAMS = {"listbackward": "list", "listcompare": "compare", "listfromend": "fromend", "listmirror": "list",
                    "listring": "list", "linkqueue": "queue", "treering": "list", "staffroll": "register",
                    "linereverse": "line"}
# The hand-written floor of listbackward (bench/floor_listbackward.c): the same bytes out, a malloc
# a node, a hand parser and formatter.
HAND_FLOOR = "hand floor"
# The programs whose caches callgrind simulates as well as counting their instructions.
CACHE_SIMULATED = ["listbackward", "treering"]
# The programs timed once more on one core at the largest size.
PINNED = ["listbackward", HAND_FLOOR, "textbook", "cat", "listcompare", "linkqueue", "treering"]
# listcount linked with the C++ runtime built in, for the start-up figures.
BUILTIN = "listcount_builtin_runtime"
# What build_current builds: the programs timed, runstats that times them, the memory floor, the
# micro-benchmarks, and listbackward's source once more for the frame sizes GCC reports.
BUILD_TARGETS = [*AGAINST_PROGRAMS, "listcount", "runstats", "memoryfloor", "floor_listbackward", "common_bench",
                 "listbackward_stack_usage"]
HUGE_PAGES_ENV = {"GLIBC_TUNABLES": "glibc.malloc.hugetlb=1"}
RUN_TIMEOUT = 900  # seconds for any one run; the textbook program takes seconds at 10^6


def say(text):
    print(text, file=sys.stderr, flush=True)


def fail(text):
    say("bench/run: " + text)
    sys.exit(2)


def run_quietly(command, cwd=None, what="a step"):
    result = subprocess.run(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if result.returncode != 0:
        say(result.stdout)
        fail(f"{what} failed: {' '.join(map(str, command))}")
    return result.stdout


# ---------------------------------------------------------------------------------------------
# Building

def check_needs(options):
    tools = ["cmake", "ninja", "c++", "cc", "cat", "taskset"] + (["git", "tar"] if options.against else [])
    tools += [] if options.no_page else ["gnuplot"]
    missing = [tool for tool in tools if shutil.which(tool) is None]
    if missing:
        fail("needs " + ", ".join(missing) + "; on Debian: sudo apt-get install -y cmake ninja-build g++ gcc git "
             "util-linux libbenchmark-dev gnuplot-nox valgrind")


def build_current(build_dir):
    say(f"== building the bench preset into {build_dir}")
    run_quietly(["cmake", "--preset", "bench", "-B", str(build_dir)], ROOT, "configuring (Google Benchmark: "
                "sudo apt-get install -y libbenchmark-dev)")
    run_quietly(["cmake", "--build", str(build_dir), "--target", *BUILD_TARGETS], ROOT, "the build")
    # listcount linked with the C++ runtime built in, while bench/CMakeLists.txt still makes it: a
    # copy left over from an earlier build is not measured.
    built = subprocess.run(["cmake", "--build", str(build_dir), "--target", BUILTIN], cwd=ROOT,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0
    return build_dir / "bench" / BUILTIN if built else None


def find_revision(revision):
    commit = run_quietly(["git", "-C", str(ROOT), "rev-parse", "--verify", revision + "^{commit}"],
                         what="finding the revision").strip()
    subject = run_quietly(["git", "-C", str(ROOT), "log", "-1", "--format=%s", commit]).strip()
    return {"revision": revision, "commit": commit, "subject": subject}


def build_revision(against, work):
    """The programs of a git revision, built with that revision's own default preset."""
    revision, commit = against["revision"], against["commit"]
    source = work / "against-source"
    source.mkdir()
    say(f"== building {revision} ({commit[:12]}) into {source}/build")
    archive = subprocess.Popen(["git", "-C", str(ROOT), "archive", commit], stdout=subprocess.PIPE)
    subprocess.run(["tar", "-x", "-C", str(source)], stdin=archive.stdout, check=True)
    if archive.wait() != 0:
        fail(f"git archive {revision} failed")
    run_quietly(["cmake", "--preset", "default", "-B", "build", "-DBUILD_TESTING=OFF"], source,
                f"configuring {revision}")
    run_quietly(["cmake", "--build", "build", "--target", *AGAINST_PROGRAMS, "listcount"], source,
                f"building {revision}")
    return source / "build" / "bin"


def compile_c(source, output):
    run_quietly(["cc", "-O2", "-o", str(output), str(source)], what="compiling " + str(source))
    return output


# ---------------------------------------------------------------------------------------------
# Timed runs: the rounds at each size, the pictures and the start-up

class Runner:
    """Runs programs under runstats and keeps every sample, keyed by (case, size, cpus)."""

    def __init__(self, runstats):
        self.runstats = str(runstats)
        self.samples = {}

    def once(self, command, stdin, stdout, stack=None, env=None, cpus="all"):
        arguments = [] if cpus == "all" else ["taskset", "-c", cpus]
        arguments += [self.runstats] + (["--stack", stack] if stack else [])
        arguments += [str(stdin), str(stdout), *map(str, command)]
        result = subprocess.run(arguments, stdout=subprocess.PIPE, text=True, timeout=RUN_TIMEOUT,
                                env={**os.environ, **(env or {})})
        if result.returncode != 0:
            fail("runstats failed for " + " ".join(map(str, command)))
        wall, user, system, peak, status, faults, reads, writes = result.stdout.split()
        return {"wall": float(wall), "user": float(user), "sys": float(system), "peak": int(peak) * 1024,
                "status": int(status), "faults": int(faults), "reads": int(reads), "writes": int(writes)}

    def record(self, key, *arguments, **named):
        self.samples.setdefault(key, []).append(self.once(*arguments, **named))


class Load:
    """The 1-minute load average, read at each step of the timed part."""

    def __init__(self):
        self.before = os.getloadavg()
        self.seen = [self.before[0]]
        say(f"== load average before: {self.before[0]:.2f} {self.before[1]:.2f} {self.before[2]:.2f}")

    def note(self):
        self.seen.append(os.getloadavg()[0])

    def figures(self):
        after = os.getloadavg()
        say(f"== load average after: {after[0]:.2f} {after[1]:.2f} {after[2]:.2f} (highest seen {max(self.seen):.2f})")
        return {"before": self.before, "after": after, "highest": max(self.seen)}


def write_inputs(work, size):
    """The answers for each program at this size, all from the same numbers."""
    numbers = entries.numbers(size, 1)
    answers = entries.list_answers(numbers)
    inputs = {
        "list": answers,
        # Two equal lists: the comparison walks both to the end.
        "compare": answers + answers,
        # The list, then n: the node half-way along.
        "fromend": answers + f"{size // 2}\n".encode(),
        # Every number enqueued (choice 1), then one display (6), then Exit (5).
        "queue": "".join(f"1\n{number}\n" for number in numbers).encode() + b"6\n5\n",
        # One line of ten characters an entry, of which linereverse keeps 79: the read of a long line.
        "line": b"x" * (10 * size) + b"\n",
        # A record inserted for every tenth number (key 1, the number, a name, a designation),
        # then Exit (5): the reads of numbers and whole lines behind the menu.
        "register": "".join(f"1\n{number}\nPerson {number}\nClerk of the works\n"
                            for number in numbers[:max(1, size // 10)]).encode() + b"5\n",
    }
    paths = {}
    for name, data in inputs.items():
        paths[name] = work / f"{name}-{size}.in"
        paths[name].write_bytes(data)
    return paths


def size_cases(tools, size, inputs, expected):
    """(case, command, stdin, stack, environment) for every program timed at this size."""
    bins, floor = tools["bins"], tools["floor"]
    cases = [
        ("listbackward", [bins / "listbackward"], inputs["list"], None, None),
        ("listbackward --draw", [bins / "listbackward", "--draw"], inputs["list"], None, None),
        # Not a way to run it, a measure: how much of its time goes to the page faults of its nodes.
        ("listbackward, huge pages", [bins / "listbackward"], inputs["list"], None, HUGE_PAGES_ENV),
        (HAND_FLOOR, [tools["hand"]], inputs["list"], None, None),
        ("textbook", [tools["textbook"]], inputs["list"], "unlimited", None),
        ("cat", ["cat", "-", expected], inputs["list"], None, None),
        ("floor", [floor, size], "/dev/null", None, None),
        ("floor, huge pages", [floor, size, "huge"], "/dev/null", None, HUGE_PAGES_ENV),
    ]
    cases += [(name, [bins / name], inputs[kind], None, None)
              for name, kind in AGAINST_PROGRAMS.items() if name != "listbackward"]
    if tools["against"]:
        cases += [(name + "@against", [tools["against"] / name], inputs[kind], None, None)
                  for name, kind in AGAINST_PROGRAMS.items()]
    return cases


def in_turn(cases, round_number):
    """Every other round runs the programs in the opposite order, so that no program always has
    the same place in a round (what ran just before it, how long the round has been going)."""
    return cases if round_number % 2 == 0 else cases[::-1]


def measure_sizes(runner, tools, sizes, runs, work, load):
    """The rounds at each size, the largest also on one core, then the memory-only runs. Returns
    the checks of the outputs and of listcount's runtime, and the input files of each size."""
    checks = {"outputs": {}}
    inputs_by_size = {}
    largest = sizes[-1]
    out = work / "out"
    for size in sizes:
        say(f"== {size} entries")
        inputs = inputs_by_size[size] = write_inputs(work, size)
        expected = work / f"listbackward-{size}.out"
        # Warm-up runs, not counted; listbackward's output is what cat moves and what the textbook
        # program must match.
        runner.once([tools["bins"] / "listbackward"], inputs["list"], expected)
        runner.once([tools["textbook"]], inputs["list"], out, stack="unlimited")
        textbook_same = expected.read_bytes() == out.read_bytes()
        runner.once([tools["hand"]], inputs["list"], out)
        checks["outputs"][str(size)] = {"identical": textbook_same, "hand identical": expected.read_bytes() == out.read_bytes(),
                                        "input bytes": inputs["list"].stat().st_size,
                                        "output bytes": expected.stat().st_size}
        for name, same in (("the textbook program", textbook_same), ("the hand-written floor",
                                                                     checks["outputs"][str(size)]["hand identical"])):
            if not same:
                say(f"   {name} wrote other bytes than listbackward at {size} entries")
        cases = size_cases(tools, size, inputs, expected)
        pinned = [case for case in cases if case[0].split("@")[0] in PINNED] if size == largest else []
        for round_number in range(runs):
            say(f"   round {round_number + 1} of {runs}")
            for cpus, chosen in (("all", cases), ("0", pinned)):
                for name, command, stdin, stack, env in in_turn(chosen, round_number):
                    runner.record((name, size, cpus), command, stdin, out, stack=stack, env=env, cpus=cpus)
            load.note()
    # Memory only: the nodes alone at the two largest sizes, and a process that allocates nothing.
    for size in sizes[-2:]:
        for _ in range(runs):
            runner.record(("nodes only", size, "all"), [tools["floor"], size, "nodes"], "/dev/null", out)
    for _ in range(runs):
        runner.record(("no nodes", 0, "all"), [tools["floor"], 0], "/dev/null", out)
    # Whether listcount loads the shared C++ library at start-up or carries the runtime in itself.
    checks["listcount runtime"] = "shared" if b"libstdc++.so" in (tools["bins"] / "listcount").read_bytes() \
        else "built in"
    return checks, inputs_by_size


def measure_stack(runner, tools, answers, stack_kib, work):
    """How the collection's program, then the textbook one, end at a stack of stack_kib KiB (the
    stack a session starts with), on the answers of the largest size: their exit statuses."""
    return {name: runner.once(command, answers, work / "out", stack=str(stack_kib))["status"]
            for name, command in (("listbackward", [tools["bins"] / "listbackward"]),
                                  ("textbook", [tools["textbook"]]))}


def measure_drawing(runner, tools, sizes, inputs_by_size, work, load):
    """What --draw adds: listbackward draws its list once, so its output grows by one picture at any
    size (its time is in the rounds above); linkqueue draws the queue after every enqueue, once at
    each size, so its time per picture shows whether the pictures' cost stays linear."""
    say("== pictures (--draw)")
    drawn = {}
    for size in sizes:
        out = work / f"drawn-{size}.out"
        runner.once([tools["bins"] / "listbackward", "--draw"], inputs_by_size[size]["list"], out)
        text = out.read_bytes()
        plain = (work / f"listbackward-{size}.out").read_bytes()
        drawn[str(size)] = {"bytes": len(text) - len(plain), "lines": text.count(b"\n") - plain.count(b"\n")}
        runner.record(("linkqueue --draw", size, "all"), [tools["bins"] / "linkqueue", "--draw"],
                      inputs_by_size[size]["queue"], work / "out")
        load.note()
    return drawn


def startup_cases(tools):
    cases = [("listcount", tools["bins"] / "listcount")]
    if tools["builtin"]:
        cases.append((BUILTIN, tools["builtin"]))
    cases.append(("empty C program", tools["empty"]))
    if tools["against"]:
        cases.append(("listcount@against", tools["against"] / "listcount"))
    return cases


def measure_startup(runner, tools, runs, work, load):
    say(f"== start-up, {runs} runs of each, on all cores and on one")
    cases = startup_cases(tools)
    for round_number in range(runs):
        for cpus in ("all", "0"):
            for name, program in in_turn(cases, round_number):
                runner.record((name, 0, cpus), [program], "/dev/null", work / "out", cpus=cpus)
    load.note()


# ---------------------------------------------------------------------------------------------
# The machine's caches and the instruction counts

def caches():
    """Processor 0's data caches by level: size in bytes, ways, line size, and the processors that
    share each."""
    found = {}
    for index in Path("/sys/devices/system/cpu/cpu0/cache").glob("index*"):
        try:
            if (index / "type").read_text().strip() == "Instruction":
                continue
            size = (index / "size").read_text().strip()
            found[int((index / "level").read_text())] = {
                "bytes": int(size[:-1]) * 1024 if size.endswith("K") else int(size),
                "ways": int((index / "ways_of_associativity").read_text()),
                "line": int((index / "coherency_line_size").read_text()),
                "shared by": (index / "shared_cpu_list").read_text().strip()}
        except (OSError, ValueError):
            continue
    return dict(sorted(found.items()))


def simulated_caches(known):
    """Callgrind simulates a first-level data cache and one more level: here the first and second
    levels, the caches one core has to itself."""
    given = {name: f"{known[level]['bytes']},{known[level]['ways']},{known[level]['line']}"
             for name, level in (("D1", 1), ("LL", 2)) if level in known}
    return given if len(given) == 2 else {}


def callgrind(command, stdin, simulated):
    """Callgrind's counts for one run; given caches, its simulation of those caches as well."""
    # The textbook program recurses on the main thread, whose stack valgrind sizes by itself.
    arguments = ["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", "--main-stacksize=1073741824"]
    if simulated:
        arguments += ["--cache-sim=yes"] + [f"--{name}={value}" for name, value in simulated.items()]
    with open(stdin, "rb") as source:
        result = subprocess.run(arguments + [str(part) for part in command], stdin=source,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=4 * RUN_TIMEOUT)
    events = collected = None
    for line in result.stderr.splitlines():
        if "Events    :" in line:
            events = line.split(":", 1)[1].split()
        elif "Collected :" in line:
            collected = [int(value) for value in line.split(":", 1)[1].split()]
    if events is None or collected is None or result.returncode != 0:
        say(result.stderr)
        fail(f"callgrind did not count a whole run of {' '.join(map(str, command))} (status {result.returncode})")
    return dict(zip(events, collected))


def count_instructions(tools, sizes, inputs_by_size, work):
    """Instructions each program executes (user space: the kernel's work for it is not counted),
    at the two largest sizes, and at start-up. The counts do not depend on the machine's load."""
    if shutil.which("valgrind") is None:
        say("== instruction counts left out (valgrind is not installed)")
        return {"caches": {}, "counts": [], "allocations": {}}
    simulated = simulated_caches(caches())
    jobs = []
    for size in sizes[-2:]:
        inputs = inputs_by_size[size]
        for name, kind in AGAINST_PROGRAMS.items():
            jobs.append((name, size, [tools["bins"] / name], inputs[kind],
                         simulated if name in CACHE_SIMULATED else None))
            if tools["against"] and size == sizes[-1]:
                jobs.append((name + "@against", size, [tools["against"] / name], inputs[kind], None))
        jobs.append(("textbook", size, [tools["textbook"]], inputs["list"], None))
        jobs.append((HAND_FLOOR, size, [tools["hand"]], inputs["list"], None))
    jobs += [(name, 0, [program], "/dev/null", None) for name, program in startup_cases(tools)]
    # Longest first, so the few long ones do not wait at the end.
    jobs.sort(key=lambda job: (job[1], job[4] is not None), reverse=True)
    workers = max(1, min(4, (os.cpu_count() or 2) // 2))
    say(f"== instruction counts (callgrind), {len(jobs)} runs, {workers} at a time")
    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        counted = list(pool.map(lambda job: callgrind(job[2], job[3], job[4]), jobs))
    return {"caches": simulated, "counts": [{"case": name, "size": size, "events": events}
                                         for (name, size, *_), events in zip(jobs, counted)],
            "allocations": count_allocations(tools, work)}


ALLOCATION_ENTRIES = 1000


def count_allocations(tools, work):
    """The heap allocations and releases memcheck counts when listbackward takes ALLOCATION_ENTRIES
    entries: what a learner sees who runs valgrind on it."""
    answers = work / "allocations.in"
    answers.write_bytes(entries.list_answers(entries.numbers(ALLOCATION_ENTRIES, 1)))
    programs = [("listbackward", tools["bins"] / "listbackward"), (HAND_FLOOR, tools["hand"])]
    if tools["against"]:
        programs.append(("listbackward@against", tools["against"] / "listbackward"))
    counted = {"entries": ALLOCATION_ENTRIES}
    for name, program in programs:
        with open(answers, "rb") as source:
            result = subprocess.run(["valgrind", "--tool=memcheck", str(program)], stdin=source,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=RUN_TIMEOUT)
        for line in result.stderr.splitlines():
            if "total heap usage:" in line:
                usage = line.split("total heap usage:", 1)[1].replace(",", "").split()
                counted[name] = {"allocations": int(usage[0]), "releases": int(usage[2])}
    return counted


# ---------------------------------------------------------------------------------------------
# The compiler's frame sizes, the micro-benchmarks and the machine

def stack_usage(build_dir):
    """The frame sizes GCC reports for listbackward's functions (-fstack-usage)."""
    frames = {}
    for path in (build_dir / "bench").rglob("listbackward.cpp.su"):
        for line in path.read_text().splitlines():
            place, size, *_ = line.split("\t")
            name = place.split(":")[-1].split("(")[0].split()[-1]
            frames[name] = int(size)
    return frames


def micro_benchmarks(build_dir, min_time):
    say("== micro-benchmarks")
    result = subprocess.run([str(build_dir / "bench" / "common_bench"), "--benchmark_format=json",
                             f"--benchmark_min_time={min_time}"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                            text=True, timeout=RUN_TIMEOUT)
    if result.returncode != 0:
        fail("common_bench failed")
    return json.loads(result.stdout)["benchmarks"]


def machine():
    model = "unknown processor"
    try:
        model = next(line.split(":", 1)[1].strip() for line in Path("/proc/cpuinfo").read_text().splitlines()
                     if line.startswith("model name"))
    except (OSError, StopIteration):
        pass
    try:
        huge = Path("/sys/kernel/mm/transparent_hugepage/enabled").read_text().strip()
    except OSError:
        huge = "unknown"
    compiler = subprocess.run(["c++", "--version"], stdout=subprocess.PIPE, text=True).stdout.splitlines()[0]
    return {"processor": model, "cores": os.cpu_count(), "system": f"{platform.system()} {platform.release()}",
            "compiler": compiler, "niceness": os.nice(0), "transparent huge pages": huge,
            "caches": {str(level): cache for level, cache in caches().items()}}


def scratch_folder():
    """Inputs and outputs live in memory where /dev/shm is there, so the disk does not time them."""
    return "/dev/shm" if os.path.isdir("/dev/shm") and os.access("/dev/shm", os.W_OK) else None


