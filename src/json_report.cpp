/*
 * Turns the result of a set's check, a package's check or an export into one JSON document that
 * ends in a newline. The text is put together directly, inner parts first: a list or nested object
 * is finished as text, then added as a member of the one around it. Strings pass through
 * json_string, which makes them valid whatever bytes they hold. The members of a set's check come
 * from one function, so they are the same in its own report and within an export's.
 */
#include "json_report.h"

#include <cstdio>
#include <functional>

namespace {

// The length of the well-formed UTF-8 sequence at text[at], or 0.
size_t utf8_length(const std::string &text, size_t at) {
    // A plain char may be signed, and a byte from 0x80 up would then compare as negative.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned lead = byte(at);
    // Bytes 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1 could only begin overlong forms,
    // and those from 0xF5 up lead past U+10FFFF: none of them can lead.
    const size_t length = lead < 0x80                    ? 1
                          : lead >= 0xC2 && lead <= 0xDF ? 2
                          : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                         : 0;
    // This comes before the loop, which would otherwise read past the end of a sequence cut short.
    if (length == 0 || at + length > text.size())
        return 0;
    for (size_t i = 1; i < length; i++)
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
    // Overlong forms, UTF-16 surrogates and values past U+10FFFF.
    const unsigned second = length > 1 ? byte(at + 1) : 0;
    // The second byte settles it: E0 80 80 would spell U+0000 in three bytes, ED A0 80 is the
    // surrogate U+D800, and F4 90 80 80 would be U+110000.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
        return 0;
    return length;
}

// A JSON object's members, written in the order given.
class Object {
  public:
    // The value must be complete JSON already, as it goes in unquoted and unchecked. Empty text
    // means no member yet, which decides between the opening brace and a comma. A name given twice
    // would be written twice.
    Object &raw(const char *name, const std::string &value) {
        text += (text.empty() ? "{" : ",") + json_string(name) + ":" + value;
        return *this;
    }
    Object &string(const char *name, const std::string &value) { return raw(name, json_string(value)); }
    Object &number(const char *name, long long value) { return raw(name, std::to_string(value)); }
    Object &number_or_null(const char *name, const std::optional<long long> &value) {
        return raw(name, value ? std::to_string(*value) : "null");
    }
    // The closing brace goes on the returned copy alone, so the object itself stays open for more
    // members.
    std::string done() const { return text.empty() ? "{}" : text + "}"; }

  private:
    std::string text;
};

// A lambda does not let the compiler deduce T through std::function, so callers name it, as in
// array<int>.
template <typename T>
std::string array(const std::vector<T> &items, const std::function<std::string(const T &)> &each) {
    std::string text = "[";
    for (const T &item : items)
        text += (text.size() > 1 ? "," : "") + each(item);
    return text + "]";
}

std::string numbers(const std::vector<int> &values) {
    return array<int>(values, [](const int &value) { return std::to_string(value); });
}

// The remarks, faults and notes apart, each with its file (where named),
// its line (where one applies) and its message.
std::string remarks(const std::vector<Remark> &all, bool notes) {
    // Order is kept within each kind, as the list is walked once from front to back.
    std::vector<Remark> kept;
    for (const Remark &remark : all)
        if (remark.note == notes)
            kept.push_back(remark);
    return array<Remark>(kept, [](const Remark &remark) {
        Object object;
        if (!remark.file.empty())
            object.string("file", remark.file);
        if (remark.line > 0)
            object.number("line", remark.line);
        return object.string("message", remark.message).done();
    });
}

// Both lists are written even when empty, as [], so a reader finds the two members each time.
Object &with_remarks(Object &object, const std::vector<Remark> &all) {
    return object.raw("faults", remarks(all, false)).raw("notes", remarks(all, true));
}

// What the tests reach, each test by the name given.
Object &with_reach(Object &object, const Reach &reach, const std::function<std::string(int)> &name) {
    // The name function returns finished JSON, not bare text, since its result goes in raw: a set
    // gives the number 15, a package a quoted string.
    return object.raw("bounds_not_reached", array<std::string>(reach.bounds_not_reached, json_string))
        .raw("same_input",
             array<std::vector<int>>(reach.same_input,
                                     [&](const std::vector<int> &group) {
                                         return array<int>(group, [&](const int &N) { return name(N); });
                                     }))
        .raw("past_draws", array<PastDraw>(reach.past_draws, [&](const PastDraw &test) {
                 return Object().raw("test", name(test.index)).string("value", test.value).done();
             }));
}

// A seed that was not found is null, while files_seed is left out when it has no value.
std::string seed_json(const SeedFinding &finding) {
    Object object;
    object.raw("seed", finding.seed ? std::to_string(*finding.seed) : "null")
        .number("tests", finding.of_seed)
        .raw("other_runs", numbers(finding.others))
        .raw("faulty", numbers(finding.faulty));
    if (finding.files_seed)
        object.number("files_seed", *finding.files_seed);
    return object.done();
}

std::string mixed_json(const std::vector<MixedRun> &runs) {
    return array<MixedRun>(runs, [](const MixedRun &run) {
        Object object;
        object.raw("tests", numbers(run.tests));
        if (run.kind == MixedRun::OfSeed)
            object.number("seed", run.seed);
        else
            object.string("run", run.kind == MixedRun::Older ? "older" : "stopped");
        return object.done();
    });
}

// The members of a set's check, "format" and "status" left to the caller.
Object set_members(const SetReport &report) {
    // An object is returned, not its text, so that the caller closes it. The helpers that take it
    // by reference add to this same object, and their results need not be kept.
    Object object;
    if (!report.refusal.empty())
        object.string("refusal", report.refusal);
    with_remarks(object, report.remarks).raw("mixed", mixed_json(report.mixed));
    object.raw("tests", array<SetRow>(report.rows, [](const SetRow &row) {
                   Object test;
                   test.number("test", row.test)
                       .number_or_null("lines", row.lines)
                       .number_or_null("answer", row.answer)
                       .number_or_null("multiplier", row.multiplier)
                       .string("from", row.hand_made ? "hand-made" : "this set's")
                       .string("result", row.ok ? "ok" : "FAILED");
                   if (row.answer_missing)
                       test.raw("export_writes_answer", "true");
                   return test.done();
               }));
    // Without rows the counts, the reach and the seed are left out, not given as zero; the empty
    // list of tests is still there.
    if (report.rows.empty())
        return object;
    object.number("hand_made", report.hand_made).number("failed", report.failed);
    with_reach(object, report.reach, [](int N) { return std::to_string(N); });
    return object.raw("seed", seed_json(report.seed));
}

} // namespace

std::string json_string(const std::string &text) {
    std::string quoted = "\"";
    for (size_t at = 0; at < text.size();) {
        const unsigned char byte = static_cast<unsigned char>(text[at]);
        // Taken before the byte is looked at, so that a byte which is not well-formed UTF-8
        // becomes the replacement character. E2 82 at the end of a text, a sequence of three cut
        // short, gives two of them, one for each byte.
        const size_t length = utf8_length(text, at);
        if (length == 0)
            quoted += "\\ufffd";
        else if (byte == '"' || byte == '\\')
            quoted += std::string("\\") + static_cast<char>(byte);
        else if (byte == '\n')
            quoted += "\\n";
        else if (byte == '\r')
            quoted += "\\r";
        else if (byte == '\t')
            quoted += "\\t";
        else if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            quoted += escaped;
        } else
            quoted.append(text, at, length);
        // A bad byte moves on by one, never by zero, so the loop ends and the byte after it is
        // tried as a new lead.
        at += length == 0 ? 1 : length;
    }
    return quoted + "\"";
}

std::string set_report_json(const SetReport &report) {
    return Object()
               .number("format", 1)
               .raw("check", set_members(report).done())
               .number("status", report.status)
               .done() +
           "\n";
}

std::string package_report_json(const PackageReport &report) {
    Object object;
    if (!report.refusal.empty())
        object.string("refusal", report.refusal);
    if (!report.verdict.empty())
        object.string("verdict", report.verdict);
    with_remarks(object, report.remarks);
    // Here the reach holds indexes into the rows, not test numbers, so each must be below the
    // number of rows. It is used only where there are rows.
    const auto name = [&](int index) { return json_string(report.rows[static_cast<size_t>(index)].test); };
    object.raw("tests", array<PackageRow>(report.rows, [](const PackageRow &row) {
                   return Object()
                       .string("test", row.test)
                       .number_or_null("lines", row.lines)
                       .number_or_null("answer", row.answer)
                       .string("from", row.from)
                       .string("result", row.ok ? "ok" : "FAILED")
                       .done();
               }));
    if (!report.rows.empty()) {
        object.number("imported", static_cast<long long>(report.rows.size())).number("failed", report.failed);
        with_reach(object, report.reach, name);
    }
    return Object().number("format", 1).raw("package", object.done()).number("status", report.status).done() +
           "\n";
}

std::string export_report_json(const SetReport &check, const ExportReport &report) {
    // The remarks are joined in the order before, after, import, in a copy that leaves the report
    // as it was; with_remarks then parts faults from notes.
    std::vector<Remark> said = report.before;
    said.insert(said.end(), report.after.begin(), report.after.end());
    said.insert(said.end(), report.import.notes.begin(), report.import.notes.end());
    Object exported;
    with_remarks(exported, said)
        .string("outcome", report.outcome)
        .raw("written", report.status == 0 ? "true" : "false");
    if (!report.import.imported.empty())
        exported.string("imported", report.import.imported);
    // The check's own remarks stay under "check", apart from those of the export, and the status
    // is the export's, not the check's.
    return Object()
               .number("format", 1)
               .raw("check", set_members(check).done())
               .raw("export", exported.done())
               .number("status", report.status)
               .done() +
           "\n";
}
