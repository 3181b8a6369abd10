// The records and arrays of the record and pointer lessons: person records with the name
// buffers they refer to, keycount's array, and pointerdemo's pointer.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/text.h"
#include "pictures/canvas.h"
#include "pictures/dot.h"
#include "pictures/shapes.h"

using picture::NameBuffer;
using picture::PersonRecord;
using picture::Persons;

namespace picture {

// What a name buffer holds, quoted: the text up to its terminating zero.
std::string bufferText(const NameBuffer& buffer)
{
    // strnlen stops at capacity, so the read never leaves the buffer; when no zero byte lies
    // within it, length equals capacity and the text is marked. A capacity of 4 holding "Anna"
    // with no zero gives "Anna" quoted plus " (no end)".
    std::size_t length = strnlen(buffer.start, buffer.capacity);
    std::string text = "\"" + maskedText(std::string_view(buffer.start, length)) + "\"";
    return length == buffer.capacity ? text + " (no end)" : text;
}

}  // namespace picture

namespace {

// One buffer's use by the records. first and last are record indexes and mean something only once
// records is above 0.
struct BufferUse {
    std::size_t first = 0;
    std::size_t last = 0;
    std::size_t records = 0;
    std::size_t bus = 0;  // which of the columns that join several arrows
};

// For each buffer: the first and last record referring to it, and for buffers shared by several
// records a column of its own wherever their rows overlap.
std::vector<BufferUse> bufferUses(const Persons& persons, std::size_t& buses)
{
    // One entry per buffer, indexed as PersonRecord::buffer is; records holding -1 (NULL) or -2
    // (elsewhere) are skipped, so they take no column.
    std::vector<BufferUse> uses(persons.buffers.size());
    for (std::size_t r = 0; r < persons.records.size(); ++r) {
        int buffer = persons.records[r].buffer;
        if (buffer < 0)
            continue;
        BufferUse& use = uses[static_cast<std::size_t>(buffer)];
        if (use.records++ == 0)
            use.first = r;
        use.last = r;
    }
    // Columns are handed out in buffer order, greedily: busFreeFrom[k] is the first record row
    // where column k is free again, and a buffer takes the lowest column already free at its first
    // row. A buffer used by records 0 to 2 takes column 0 (free again from row 3); one used by
    // records 1 to 3 finds column 0 busy at row 1 and opens column 1, so buses becomes 2.
    buses = 0;
    std::vector<std::size_t> busFreeFrom;
    for (BufferUse& use : uses) {
        if (use.records < 2)
            continue;
        use.bus = 0;
        while (use.bus < busFreeFrom.size() && busFreeFrom[use.bus] > use.first)
            ++use.bus;
        if (use.bus == busFreeFrom.size())
            busFreeFrom.push_back(0);
        busFreeFrom[use.bus] = use.last + 1;
        buses = std::max(buses, use.bus + 1);
    }
    return uses;
}

// Each record is a row: its label, an age cell, and a name cell whose arrow runs right, through
// its buffer's column when several records share that buffer, to a box drawn beside the last
// record that refers to it.
std::string personsText(const Persons& persons)
{
    Canvas canvas;
    std::size_t labelWidth = 0;
    // At least 3, so the heading "age" fits over the cell.
    std::size_t ageWidth = 3;
    for (const PersonRecord& record : persons.records) {
        labelWidth = std::max(labelWidth, record.label.size());
        ageWidth = std::max(ageWidth, std::to_string(record.age).size());
    }
    const std::size_t ageColumn = labelWidth + 1;
    const std::size_t nameColumn = ageColumn + ageWidth + 3;
    const std::size_t right = nameColumn + 7;  // the record's right border
    std::size_t buses = 0;
    std::vector<BufferUse> uses = bufferUses(persons, buses);
    // The columns sit 3 apart, starting 3 right of the record. With labelWidth 10 and ageWidth 3:
    // ageColumn 11, nameColumn 17, right 24, and with two buses the columns are 27 and 30 and the
    // boxes begin at 34.
    const std::size_t boxColumn = right + 4 + 3 * std::max<std::size_t>(buses, 1);
    // Every box is as wide as the widest referred-to text plus "| " and " |", so the boxes line
    // up; buffers no record refers to get no box.
    std::size_t boxWidth = 0;
    for (std::size_t b = 0; b < uses.size(); ++b)
        if (uses[b].records > 0)
            boxWidth = std::max(boxWidth, widthOf(bufferText(persons.buffers[b])) + 4);

    canvas.put(0, ageColumn + 1, spaces(ageWidth - 3) + "age");
    canvas.put(0, nameColumn + 2, "name");
    std::string border = "+" + repeatedChar('-', ageWidth + 2) + "+------+";
    canvas.put(1, ageColumn, border);
    std::vector<std::size_t> joinedAt(uses.size());  // the line where a buffer's bus was last joined
    for (std::size_t r = 0; r < persons.records.size(); ++r) {
        const PersonRecord& record = persons.records[r];
        // Row 1 is the top border; each record then takes two lines, its row and the border under
        // it.
        std::size_t line = 2 + 2 * r;
        std::string age = std::to_string(record.age);
        canvas.put(line, 0, record.label);
        canvas.put(line, ageColumn, "| " + spaces(ageWidth - age.size()) + age + " |");
        canvas.put(line + 1, ageColumn, border);
        if (record.buffer == -1) {
            canvas.put(line, nameColumn, "| NULL |");
            continue;
        }
        canvas.put(line, nameColumn, "|   *--+");
        // Any other negative value is -2: the pointer lies in none of the buffers.
        if (record.buffer < 0) {
            canvas.put(line, right + 1, "--> (not one of the name buffers)");
            continue;
        }
        const BufferUse& use = uses[static_cast<std::size_t>(record.buffer)];
        std::size_t bus = right + 3 + 3 * use.bus;
        bool joins = use.records > 1;
        bool arrives = r == use.last;
        // Only the last record referring to a buffer carries its arrow on to the box; the others
        // stop at the buffer's column.
        std::size_t arrowEnd = arrives ? boxColumn - 1 : bus;
        canvas.put(line, right + 1, repeatedChar('-', arrowEnd - right - 1));
        // Joins the column from just below the previous record's join down to this row, so shared
        // buffers show one line gathering their arrows.
        if (joins && r != use.first)
            canvas.vertical(bus, joinedAt[static_cast<std::size_t>(record.buffer)] + 1, line, '|');
        if (joins)
            canvas.put(line, bus, "+");
        joinedAt[static_cast<std::size_t>(record.buffer)] = line;
        if (!arrives)
            continue;
        // The box is centred on the last referring record's row, its borders on the lines above
        // and below it.
        canvas.put(line, boxColumn - 1, ">");
        const NameBuffer& buffer = persons.buffers[static_cast<std::size_t>(record.buffer)];
        std::string text = bufferText(buffer);
        canvas.put(line - 1, boxColumn, "+" + repeatedChar('-', boxWidth - 2) + "+");
        canvas.put(line, boxColumn, "| " + text + spaces(boxWidth - 4 - widthOf(text)) + " | " + buffer.label);
        canvas.put(line + 1, boxColumn, "+" + repeatedChar('-', boxWidth - 2) + "+");
    }
    return canvas.text(false);
}

// Maps a name pointer to the code PersonRecord::buffer keeps: the index of the buffer whose bytes
// [start, start + capacity) contain it, -1 for NULL, -2 for none. A pointer into the middle of a
// buffer still counts as that buffer.
int bufferHolding(const std::vector<NameBuffer>& buffers, const char* name)
{
    if (name == nullptr)
        return -1;
    // The buffers are separate objects, so only std::less orders pointers into them soundly.
    std::less<const char*> before;
    for (std::size_t b = 0; b < buffers.size(); ++b)
        if (!before(name, buffers[b].start) && before(name, buffers[b].start + buffers[b].capacity))
            return static_cast<int>(b);
    return -2;
}

// ---- In DOT ----

// The records as one table, in order, as they lie in memory; each buffer a box of its own, so
// the records that share one buffer point at the same box.
std::string personsDot(const Persons& persons)
{
    // The name buffers close together, so that five of them keep to a slide's height.
    std::string dot = graphStart("records", persons.caption, {}, "LR") + "  nodesep=0.1;\n"
        + "  records [label=<<table border=\"0\" cellborder=\"1\" cellspacing=\"0\" cellpadding=\"6\">"
          "<tr><td border=\"0\"></td><td border=\"0\">age</td><td border=\"0\">name</td></tr>";
    // Edges are gathered apart and written after the table node, whose label must be closed first.
    std::string links;
    for (std::size_t r = 0; r < persons.records.size(); ++r) {
        const PersonRecord& record = persons.records[r];
        std::string port = "name" + std::to_string(r);
        dot += "<tr><td border=\"0\" align=\"right\">" + htmlEscaped(record.label) + "</td><td align=\"right\">"
            + std::to_string(record.age) + "</td><td port=\"" + port + "\" width=\"40\">"
            + (record.buffer == -1 ? "NULL" : "") + "</td></tr>";
        if (record.buffer >= 0) {
            // The edge starts at the cell's centre (:c), not at its border, like the arrow leaving
            // "*" in the text.
            links += "  records:" + port + ":c -> buffer" + std::to_string(record.buffer) + " [tailclip=false];\n";
        } else if (record.buffer == -2) {
            // Each record pointing elsewhere gets a note node of its own, named by its row.
            links += "  elsewhere" + std::to_string(r) + " [label=\"not one of the name buffers\"];\n  records:" + port
                + ":c -> elsewhere" + std::to_string(r) + " [tailclip=false];\n";
        }
    }
    dot += "</table>>];\n";
    // As in the text, a box only for a buffer some record refers to.
    for (std::size_t b = 0; b < persons.buffers.size(); ++b) {
        bool used = std::any_of(persons.records.begin(), persons.records.end(),
            [&](const PersonRecord& record) { return record.buffer == static_cast<int>(b); });
        if (used)
            dot += "  buffer" + std::to_string(b) + " [label=<" + tableStart + "><tr><td>"
                + htmlEscaped(persons.buffers[b].label) + "</td><td>" + htmlEscaped(bufferText(persons.buffers[b]))
                + "</td></tr></table>>, margin=0, height=0.3];\n";
    }
    return dot + links + "}\n";
}

std::string arrayDot(const std::string& caption, const std::string& label, const int* values, std::size_t count,
    int key)
{
    // No elements: one plain node and no legend, since no cell can be shaded.
    if (count == 0)
        return graphStart("array", caption, {}, "LR") + "  item0 [label=\"" + dotQuoted(label)
            + " (no elements)\"];\n}\n";
    // A header row of indexes over a row of values; each value equal to the key is shaded and
    // bold.
    std::string dot = graphStart("array", caption, {"shaded: equal to the key " + std::to_string(key)}, "LR")
        + "  item0 [label=<<table border=\"0\" cellborder=\"1\" cellspacing=\"0\" cellpadding=\"6\"><tr><td "
          "border=\"0\"></td>";
    for (std::size_t i = 0; i < count; ++i)
        dot += "<td border=\"0\">" + std::to_string(i) + "</td>";
    dot += "</tr><tr><td border=\"0\">" + htmlEscaped(label) + "</td>";
    for (std::size_t i = 0; i < count; ++i)
        dot += values[i] == key ? "<td bgcolor=\"lightgrey\"><b>" + std::to_string(values[i]) + "</b></td>"
                                : "<td>" + std::to_string(values[i]) + "</td>";
    return dot + "</tr></table>>];\n}\n";
}

std::string pointerDot(const std::string& caption, const std::string& pointerLabel, const std::string& held,
    const std::string& variableLabel, const int* value)
{
    // Three columns, so that the box in the middle one is as wide as its text, however wide the
    // lines above and below it.
    const std::string table = "<table border=\"0\" cellborder=\"0\" cellspacing=\"0\" cellpadding=\"4\">";
    auto line = [](const std::string& text) { return "<tr><td colspan=\"3\">" + text + "</td></tr>"; };
    auto box = [](const std::string& port, const std::string& text) {
        return "<tr><td></td><td border=\"1\" port=\"" + port + "\">" + text + "</td><td></td></tr>";
    };
    std::string dot = graphStart("pointer", caption, {}, "LR") + "  item0 [label=<" + table
        + line(htmlEscaped(pointerLabel)) + box("next", held) + "</table>>];\n";
    // A null pointer's edge ends at a plain NULL node; otherwise at the west side of the value's
    // box.
    if (value == nullptr)
        dot += "  item1 [label=\"NULL\"];\n";
    else
        dot += "  item1 [label=<" + table + line(htmlEscaped(variableLabel)) + box("value", std::to_string(*value))
            + line("at " + held) + "</table>>];\n";
    return dot + "  item0:next:e -> item1" + (value == nullptr ? "" : ":value:w") + ";\n}\n";
}

}  // namespace

void drawPersonRecords(Moment moment, const char* recordsName, const PersonFields* records,
    std::size_t recordCount, bool indexed, const char* buffersName, const char* buffers, std::size_t bufferCount,
    std::size_t capacity, bool buffersIndexed)
{
    // Nothing is built for a picture that is left out.
    if (!pictureKept(moment.text))
        return;
    Persons persons;
    persons.caption = momentCaption(moment);
    // The buffers lie back to back, buffer b at buffers + b * capacity, as the rows of a
    // two-dimensional char array.
    for (std::size_t b = 0; b < bufferCount; ++b) {
        std::string label = buffersIndexed ? std::string(buffersName) + "[" + std::to_string(b) + "]" : buffersName;
        persons.buffers.push_back({label, buffers + b * capacity, capacity});
    }
    for (std::size_t r = 0; r < recordCount; ++r) {
        std::string label = indexed ? std::string(recordsName) + "[" + std::to_string(r) + "]" : recordsName;
        // bufferHolding needs every buffer already in the list, hence the two loops in this order.
        persons.records.push_back({label, records[r].age, bufferHolding(persons.buffers, records[r].name)});
    }
    show(persons.caption, [&] { return personsText(persons); }, [&] { return personsDot(persons); });
}

void drawIntArray(const char* moment, const char* name, const int* values, int size, int key)
{
    if (!pictureKept(moment))
        return;
    std::string label = maskedText(name);
    // A negative size is drawn as an empty array.
    std::size_t count = size > 0 ? static_cast<std::size_t>(size) : 0;
    if (count == 0) {
        show(moment, [&] { return label + " (no elements)\n"; },
            [&] { return arrayDot(moment, label, values, 0, key); });
        return;
    }
    // One width for every cell: the widest of the last index and of every value.
    std::size_t width = std::to_string(count - 1).size();
    for (std::size_t i = 0; i < count; ++i)
        width = std::max(width, std::to_string(values[i]).size());
    // At least wide enough for "index", the word the first column shows.
    std::size_t labelWidth = std::max<std::size_t>(widthOf(label), 5) + 1;
    std::size_t cell = width + 3;
    // At least one cell a row, however wide the label. rows and perRow then even out the rows: 9
    // cells where 8 fit make 2 rows of 5 and 4, not 8 and 1.
    std::size_t fits = std::max<std::size_t>((pictureWidth - labelWidth - 1) / cell, 1);
    std::size_t rows = (count + fits - 1) / fits;
    std::size_t perRow = (count + rows - 1) / rows;

    Canvas canvas;
    std::size_t line = 0;
    bool anyMatch = false;
    // Each row of cells takes 5 lines: indexes, top border, values, bottom border, and the "^"
    // marks under values equal to the key.
    for (std::size_t start = 0; start < count; start += perRow) {
        std::size_t end = std::min(count, start + perRow);
        canvas.put(line, 0, "index");
        canvas.put(line + 2, 0, label);
        std::string border = "+";
        for (std::size_t i = start; i < end; ++i) {
            std::size_t column = labelWidth + (i - start) * cell;
            std::string index = std::to_string(i);
            std::string value = std::to_string(values[i]);
            // The index is right-aligned over its value, which sits 2 columns into its cell.
            canvas.put(line, column + 2 + width - index.size(), index);
            canvas.put(line + 2, column, "| " + spaces(width - value.size()) + value + " ");
            border += repeatedChar('-', cell - 1) + "+";
            if (values[i] == key) {
                canvas.put(line + 4, column + 2, repeatedChar('^', width));
                anyMatch = true;
            }
        }
        canvas.put(line + 1, labelWidth, border);
        // The closing bar after the row's last cell.
        canvas.put(line + 2, labelWidth + (end - start) * cell, "|");
        canvas.put(line + 3, labelWidth, border);
        line += 5;
        // Keeps the marks' line even where no element matches.
        canvas.reach(line);
    }
    canvas.put(line, 0, anyMatch ? "^ equal to the key " + std::to_string(key)
                                 : "no element equals the key " + std::to_string(key));

    show(moment, [&] { return canvas.text(false); }, [&] { return arrayDot(moment, label, values, count, key); });
}

void drawIntPointer(const char* moment, const char* pointerName, const int* pointer, const char* variableName)
{
    if (!pictureKept(moment))
        return;
    std::string held = addressText(pointer).digits;
    std::string pointerLabel = maskedText(pointerName);
    std::string variableLabel = maskedText(variableName);
    Canvas canvas;
    // The pointer's box is held.size() + 4 wide and the arrow "----->" 6, so target is where the
    // arrow's "|" lands, and the variable's borders and label line up on it.
    std::size_t target = held.size() + 4 + 6;
    canvas.put(0, 0, pointerLabel);
    canvas.put(1, 0, "+" + repeatedChar('-', held.size() + 2) + "+");
    canvas.put(2, 0, "| " + held + " |");
    canvas.put(3, 0, "+" + repeatedChar('-', held.size() + 2) + "+");
    // With NULL there is no variable to draw, so variableName goes unshown.
    if (pointer == nullptr) {
        canvas.put(2, held.size() + 4, "--> NULL");
    } else {
        std::string value = std::to_string(*pointer);
        std::string border = "+" + repeatedChar('-', value.size() + 2) + "+";
        canvas.put(0, target, variableLabel);
        canvas.put(1, target, border);
        canvas.put(2, held.size() + 4, "----->| " + value + " |");
        canvas.put(3, target, border);
        canvas.put(4, target, "at " + held);
    }
    show(moment, [&] { return canvas.text(false); },
        [&] { return pointerDot(moment, pointerLabel, held, variableLabel, pointer); });
}
