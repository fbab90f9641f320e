#include "layout.h"

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "set_shape.h"
#include "text.h"

namespace {

// The YAML string of text, double-quoted: a bare one can read as another type in YAML
// 1.1, which the judges read (on is true, 0012 a number). Its text holds no
// control character (see printable).
std::string yaml(const std::string &text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// Text as an XML attribute's value holds it.
std::string xml(const std::string &text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&apos;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// The name as CMS's database takes it: each character outside the ASCII
// letters, digits, _ and - (a UTF-8 sequence counting as one) becomes _.
std::string cms_name(const std::string &text) {
    std::string name;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) == 0x80)
            continue;                                   // the rest of a character already replaced
        const char lower = static_cast<char>(c | 0x20); // an ASCII letter in lower case, or no letter
        const bool kept = (lower >= 'a' && lower <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        name += kept ? c : '_';
    }
    return name;
}

// The length of the well-formed UTF-8 character at the start of text, or 0
// where it starts with no such character: a stray byte, an overlong form, a
// surrogate, or a code point past U+10FFFF.
size_t utf8_length(const std::string &text, size_t at) {
    const auto byte = [&](size_t i) {
        return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0;
    };
    const unsigned lead = byte(0);
    const size_t length = lead < 0x80                    ? 1
                          : lead >= 0xC2 && lead <= 0xDF ? 2
                          : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                         : 0;
    for (size_t i = 1; i < length; i++)
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
    const unsigned second = byte(1);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
        return 0;
    return length;
}

// The name as every judge's parser reads it: each control character and each
// byte that is no part of a UTF-8 character becomes _.
std::string printable(const std::string &name) {
    std::string kept;
    for (size_t at = 0; at < name.size();) {
        const size_t length = utf8_length(name, at);
        const auto lead = static_cast<unsigned char>(name[at]);
        if (length == 0 || lead < 0x20 || lead == 0x7f)
            kept += '_';
        else
            kept.append(name, at, length);
        at += length == 0 ? 1 : length;
    }
    return kept;
}

// The random version-4 UUID as the ICPC format names a problem for good.
std::string random_uuid() {
    std::random_device source;
    unsigned char bytes[16];
    for (unsigned char &byte : bytes)
        byte = static_cast<unsigned char>(source() & 0xFF);
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80); // the RFC 4122 variant
    std::string uuid;
    for (int i = 0; i < 16; i++) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
        uuid += (i == 4 || i == 6 || i == 8 || i == 10) ? std::string("-") + hex : hex;
    }
    return uuid;
}

// The metadata of a package named name whose last test is numbered last.
std::string icpc_metadata(const std::string &name, int) {
    return "name: " + yaml(name) + "\nuuid: " + yaml(random_uuid()) + "\n";
}

// CMS reads standard input and output where the task names no files, and
// warns of an old format without token_mode.
std::string cms_metadata(const std::string &name, int last) {
    return "name: " + yaml(cms_name(name)) + "\ntitle: " + yaml(name) +
           "\ninfile: \"\"\noutfile: \"\"\nn_input: " + std::to_string(last + 1) +
           "\ntoken_mode: \"disabled\"\n";
}

// Polygon's own limits by default; standard input and output where the
// judging's files are empty.
std::string polygon_metadata(const std::string &name, int last) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<problem>\n"
           "    <names>\n"
           "        <name language=\"english\" value=\"" +
           xml(name) +
           "\"/>\n"
           "    </names>\n"
           "    <judging input-file=\"\" output-file=\"\">\n"
           "        <testset name=\"tests\">\n"
           "            <time-limit>1000</time-limit>\n"
           "            <memory-limit>268435456</memory-limit>\n"
           "            <test-count>" +
           std::to_string(last) +
           "</test-count>\n"
           "            <input-path-pattern>tests/%02d</input-path-pattern>\n"
           "            <answer-path-pattern>tests/%02d.a</answer-path-pattern>\n"
           "        </testset>\n"
           "    </judging>\n"
           "</problem>\n";
}

const Layout layouts[] = {
    {.format = "icpc",
     .input = {"data/secret/", ".in"},
     .answer = {"data/secret/", ".ans"},
     .default_first = 15,
     .lowest = 1,
     .width = 2,
     .metadata = "problem.yaml",
     .samples = "data/sample/",
     .reading = Reading::ByName,
     .judge = "the judge",
     .describe = icpc_metadata},
    {.format = "polygon",
     .input = {"tests/", ""},
     .answer = {"tests/", ".a"},
     .default_first = 15,
     .lowest = 1,
     .width = 2,
     .metadata = "problem.xml",
     .reading = Reading::UpToCount,
     .judge = "Polygon",
     .count_name = "test-count",
     .describe = polygon_metadata},
    {.format = "cms",
     .input = {"input/input", ".txt"},
     .answer = {"output/output", ".txt"},
     .default_first = 14,
     .lowest = 0,
     .width = 1,
     .metadata = "task.yaml",
     .reading = Reading::UpToCount,
     .judge = "CMS",
     .count_name = "n_input",
     .describe = cms_metadata},
};

// The items of a list as the help says them: "a, b or c".
std::string listed(const std::vector<std::string> &items) {
    std::string said;
    for (size_t i = 0; i < items.size(); i++)
        said += (i == 0 ? "" : i + 1 == items.size() ? " or " : ", ") + items[i];
    return said;
}

} // namespace

const Layout *layout_named(const std::string &format) {
    for (const Layout &layout : layouts)
        if (format == layout.format)
            return &layout;
    return nullptr;
}

std::string layout_names() {
    std::string names;
    for (const Layout &layout : layouts)
        names += std::string(names.empty() ? "" : ", ") + layout.format;
    return names;
}

std::string layouts_shown() {
    std::vector<std::string> shown;
    for (const Layout &layout : layouts) {
        // Test 15 is numbered default_first: test N, N-1.
        const int shift = first_test - layout.default_first;
        const std::string N = shift == 0 ? "N" : "(N-" + std::to_string(shift) + ")";
        std::string files = std::string(layout.format).append(" (");
        files.append(layout.input.before).append(N).append(layout.input.after).append(", ");
        files.append(layout.answer.before).append(N).append(layout.answer.after).append(")");
        shown.push_back(files);
    }
    return listed(shown);
}

std::string metadata_names() {
    std::vector<std::string> names;
    for (const Layout &layout : layouts)
        names.emplace_back(layout.metadata);
    return listed(names);
}

std::string name_of(const Layout &layout, const Named &file, int number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%0*d", layout.width, number);
    return file.before + std::string(digits) + file.after;
}

std::string metadata_text(const Layout &layout, const std::string &name, int last) {
    return layout.describe(printable(name), last);
}
