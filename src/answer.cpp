#include "answer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "judged.h"
#include "os.h"
#include "output.h"
#include "tally.h"
#include "text_report.h"
#include "this_process.h"

namespace {

// The lines of a stream read a piece at a time. A line longer than any a
// judge reads is a fault, so each keeps only its start, enough to quote.
class StreamLines final : public LineSource {
  public:
    explicit StreamLines(std::FILE *stream) : stream(stream), buffer(1u << 16) {}
    bool next(std::string_view &content, bool &ended) override;

  private:
    bool refill();
    static constexpr size_t longest_kept = 256;
    std::FILE *stream;
    std::vector<char> buffer;
    size_t at = 0, size = 0;
    std::string across; // the start of a line that runs past the buffer
};

bool StreamLines::refill() {
    if (!failure.empty())
        return false;
    at = 0;
    size = std::fread(buffer.data(), 1, buffer.size(), stream);
    if (size == 0 && std::ferror(stream))
        failure = system_reason();
    return size > 0;
}

// A line within the buffer is given where it lies; one that runs past it is
// gathered, its start at most.
bool StreamLines::next(std::string_view &content, bool &ended) {
    across.clear();
    ended = false;
    bool begun = false;
    while (at < size || refill()) {
        const char *start = buffer.data() + at;
        const auto *newline = static_cast<const char *>(std::memchr(start, '\n', size - at));
        const size_t length = newline ? static_cast<size_t>(newline - start) : size - at;
        at += length + (newline ? 1 : 0);
        ended = newline != nullptr;
        if (!begun && ended) {
            content = std::string_view(start, length);
            return true;
        }
        begun = true;
        across.append(start, std::min(length, longest_kept - std::min(across.size(), longest_kept)));
        if (ended)
            break;
    }
    content = across;
    return begun;
}

InputAnswer answer_of_input(const std::string &name, bool crlf) {
    InputAnswer answer{name, std::nullopt, std::nullopt};
    const bool standard_input = name == "-";
    std::FILE *stream = standard_input ? stdin : open_to_read(name);
    if (!stream) {
        answer.fault = Fault{0, open_failure(name.c_str())};
        return answer;
    }
    if (standard_input)
        bytes_as_stored(stdin);
    PairTally tally;
    StreamLines lines(stream);
    answer.fault = read_judged_input(lines, crlf, [&](int a, int b) { tally.add(a, b); }).fault;
    if (!answer.fault)
        answer.answer = tally.largest();
    if (!standard_input)
        std::fclose(stream);
    return answer;
}

} // namespace

std::vector<InputAnswer> answer_inputs(const std::vector<std::string> &names, bool crlf) {
    std::vector<InputAnswer> answers;
    for (const std::string &name : names.empty() ? std::vector<std::string>{"-"} : names)
        answers.push_back(answer_of_input(name, crlf));
    return answers;
}

int print_answers(const std::vector<InputAnswer> &answers) {
    std::string text;
    int status = 0;
    for (const InputAnswer &each : answers) {
        const std::string name = each.name == "-" ? "standard input" : each.name;
        if (each.fault) {
            complain(remark_line({false, name, each.fault->line, each.fault->what, false}));
            status = 1;
        } else {
            text += (answers.size() == 1 ? "" : each.name + " ") + std::to_string(*each.answer) + "\n";
        }
    }
    print(text);
    return status;
}
