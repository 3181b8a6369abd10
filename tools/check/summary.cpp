/*
 * Turns each SubmissionResult into a row of a terminal table, a CSV file or a JSON document. In
 * all three, a row whose check could not run shows "not checked" and its problem where a build
 * word and a failing case would go. The table pads by characters as shown, so names with multibyte
 * text still line up. Files go out through writeFileAtomically, and claimFolder uses it to leave a
 * mark file by which later runs know the folder as the checker's.
 */
#include "summary.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "console/text.h"
#include "visible.h"

namespace {

namespace fs = std::filesystem;

// The build column: what was built, or that the check itself could not run.
std::string buildColumn(const SubmissionResult& row)
{
    // A set problem outweighs the build state: the row reads "not checked" whatever build holds.
    return row.problem.empty() ? buildWord(row.build) : "not checked";
}

// The first failing case and its reason, or why the submission was not checked.
std::string failureColumn(const SubmissionResult& row)
{
    if (!row.problem.empty())
        return row.problem;
    // A passing row gets an empty column, which leaves only padding at the end of its table line.
    return row.firstFailing.empty() ? "" : row.firstFailing + ": " + row.reason;
}

std::string padded(const std::string& text, std::size_t width, bool right = false)
{
    // Width is counted in characters, not bytes. Text wider than `width` is kept whole, not cut:
    // "ab" at width 6, right-aligned, gives "    ab".
    std::size_t shown = countCharacters(text);
    std::string room(width > shown ? width - shown : 0, ' ');
    return right ? room + text : text + room;
}

std::string csvField(const std::string& text)
{
    std::string field = "\"";
    // Each quote is doubled and the whole field quoted, so a"b becomes "a""b", and commas and line
    // breaks stay inside the field.
    for (char c : text)
        field += c == '"' ? std::string("\"\"") : std::string(1, c);
    return field + "\"";
}

std::string number(int count)
{
    return std::to_string(count);
}

}  // namespace

std::string summaryTable(const std::vector<SubmissionResult>& rows)
{
    const std::string heading[] = {"submission", "passed", "failed", "skipped", "build", "first failing case"};
    // Columns start as wide as their headings, so short names still leave room for the heading.
    std::size_t nameWidth = heading[0].size(), buildWidth = heading[4].size();
    for (const SubmissionResult& row : rows) {
        // Measured on the same visibleLine text the row prints, so written-out control characters
        // count toward the width.
        nameWidth = std::max(nameWidth, countCharacters(visibleLine(row.name)));
        buildWidth = std::max(buildWidth, buildColumn(row).size());
    }
    auto line = [&](const std::string& name, const std::string& passed, const std::string& failed,
                    const std::string& skipped, const std::string& build, const std::string& failure) {
        std::string text = padded(name, nameWidth) + "  " + padded(passed, 6, true) + "  " + padded(failed, 6, true)
            + "  " + padded(skipped, 7, true) + "  " + padded(build, buildWidth) + "  " + failure;
        // Trailing blanks come from padding before an empty failure column; they are cut so no
        // line ends in spaces.
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        return text + "\n";
    };
    std::string table = line(heading[0], heading[1], heading[2], heading[3], heading[4], heading[5]);
    int passed = 0;
    for (const SubmissionResult& row : rows) {
        passed += row.passed() ? 1 : 0;
        table += line(visibleLine(row.name), number(row.counts.passed), number(row.counts.failed),
            number(row.counts.skipped), buildColumn(row), visibleLine(failureColumn(row)));
    }
    return table + number(passed) + " of " + number(static_cast<int>(rows.size())) + " submissions passed every case\n";
}

std::string summaryCsv(const std::vector<SubmissionResult>& rows)
{
    std::string csv = "submission,passed,failed,skipped,build,first_failing_case,reason\r\n";
    for (const SubmissionResult& row : rows) {
        // For a row that was not checked, the failing case stays empty and the reason column
        // carries the problem instead.
        std::string failing = row.problem.empty() ? row.firstFailing : "";
        std::string reason = row.problem.empty() ? row.reason : row.problem;
        csv += csvField(row.name) + "," + number(row.counts.passed) + "," + number(row.counts.failed) + ","
            + number(row.counts.skipped) + "," + csvField(buildColumn(row)) + "," + csvField(failing) + ","
            + csvField(reason) + "\r\n";
    }
    return csv;
}

std::string summaryJson(const std::string& program, const std::vector<SubmissionResult>& rows,
    const std::vector<std::string>& reportFiles, const std::string& note)
{
    std::string json = "{\"program\": " + jsonText(program) + ", \"not_fully_confined\": "
        + (note.empty() ? "null" : jsonText(note)) + ", \"submissions\": [";
    int passed = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SubmissionResult& row = rows[i];
        passed += row.passed() ? 1 : 0;
        // A failing case is reported only when the check ran; otherwise reason holds the problem,
        // or null when there is none.
        bool failing = row.problem.empty() && !row.firstFailing.empty();
        // The compiler's text appears only for a build with warnings; other build states give
        // null.
        bool warned = row.build == BuildState::warnings;
        json += std::string(i == 0 ? "\n" : ",\n") + "{\"name\": " + jsonText(row.name) + ", \"passed_every_case\": "
            + (row.passed() ? "true" : "false") + ", \"passed\": " + number(row.counts.passed)
            + ", \"failed\": " + number(row.counts.failed) + ", \"skipped\": " + number(row.counts.skipped)
            + ", \"build\": " + jsonText(buildColumn(row))
            + ", \"warnings\": " + (warned ? jsonText(row.buildText) : "null")
            + ", \"first_failing_case\": " + (failing ? jsonText(row.firstFailing) : "null")
            + ", \"reason\": " + (failing ? jsonText(row.reason) : row.problem.empty() ? "null" : jsonText(row.problem))
            + ", \"report\": " + (i < reportFiles.size() ? jsonText(reportFiles[i]) : "null") + "}";
    }
    return json + "\n], \"passed_every_case\": " + number(passed) + ", \"submissions_checked\": "
        + number(static_cast<int>(rows.size())) + "}\n";
}

std::string writeFileAtomically(const std::string& path, const std::string& text, bool executable)
{
    // Beside the file, named short (the file's own name may be as long as a name can be) and with
    // a dot first, so that no listing of submissions takes it for one.
    std::string temporary = (fs::path(path).parent_path() / ".listlessons-check-partial-XXXXXX").string();
    // mkstemp fills in the XXXXXX of the buffer in place, so `temporary` then holds the real name.
    int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return "cannot write " + path + ": " + std::strerror(errno);
    // mkstemp makes the file for its owner alone; the file gets the modes any new file would.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, (executable ? 0777 : 0666) & ~mask);
    std::size_t written = 0;
    while (written < text.size()) {
        ssize_t count = ::write(fd, text.data() + written, text.size() - written);
        // An interrupted write is retried; a short write continues from where it stopped, and a
        // write of zero bytes or an error ends the loop.
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        written += static_cast<std::size_t>(count);
    }
    // A write that returned zero may leave errno at 0; the EIO fallback at the end then supplies a
    // message.
    int error = written < text.size() ? errno : 0;
    // Flushed to disk before the rename, so the name never points at a file whose data is not yet
    // written.
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    // The temporary file sits in the same folder, so the rename stays on one file system and
    // replaces `path` in a single step.
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0)
        error = errno;
    if (error == 0)
        return "";
    ::unlink(temporary.c_str());
    return "cannot write " + path + ": " + std::strerror(error != 0 ? error : EIO);
}

bool isFolderMarked(const std::string& folder, const char* mark)
{
    std::error_code error;
    // With error_code overloads, a path that cannot be examined reads as not marked instead of
    // throwing.
    return fs::is_directory(folder, error) && fs::exists(fs::path(folder) / mark, error);
}

std::string claimFolder(const std::string& folder, const char* mark, const std::string& what)
{
    std::error_code error;
    bool exists = fs::exists(folder, error);
    if (exists && !fs::is_directory(folder, error))
        return what + " " + folder + " is not a folder";
    // If emptiness cannot be read, is_empty gives false, so a folder that cannot be listed is
    // refused rather than taken over.
    if (exists && !isFolderMarked(folder, mark) && !fs::is_empty(folder, error))
        return what + " " + folder + " holds files the checker did not write; name a new or an empty folder";
    fs::create_directories(folder, error);
    if (error)
        return "cannot make " + what + " " + folder + ": " + error.message();
    // The mark is written last, so only a folder that exists gets it; an existing mark is replaced
    // with the same text.
    return writeFileAtomically((fs::path(folder) / mark).string(), "Written by listlessons-check, which may write here again.\n");
}
