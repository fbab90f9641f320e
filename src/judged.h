// The test of a package as a judge reads it, whoever made it: the input's form
// (LF line endings, the count, then that many pairs of positive decimal
// numbers below 2^31 with b a multiple of a) and the answer recomputed from
// it, then one newline. Values past what a run draws are no fault here.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "form.h"
#include "os.h"

// The largest input file a package check reads.
constexpr size_t largest_package_input = 16u << 20;

// Where an input's lines come from: its bytes in memory, or a stream read
// a piece at a time.
class LineSource {
  public:
    virtual ~LineSource() = default;
    // The next line, without its LF, and whether an LF ended it; false at
    // the end of the input, or where it could not be read (failure says
    // why). The line is there until the next call.
    virtual bool next(std::string_view &content, bool &ended) = 0;
    std::string failure;
};

// The lines of text in memory.
class TextLines final : public LineSource {
  public:
    explicit TextLines(std::string_view text) : text(text) {}
    bool next(std::string_view &content, bool &ended) override;

  private:
    std::string_view text;
    size_t at = 0;
};

// An input as judges read it: its count where that could be read, and its
// first fault. With crlf, a line may end in CR LF as well as LF.
struct JudgedInput {
    std::optional<long long> count;
    Verdict fault;
};
JudgedInput read_judged_input(LineSource &lines, bool crlf, const std::function<void(int, int)> &take_pair);

struct JudgedTest {
    std::optional<long long> lines, answer; // none where a value could not be read
    std::vector<std::pair<int, int>> pairs;
    bool input_whole = false;
    Verdict input_fault, answer_fault;
};

// Judges a test's two files; input_name names the input in a fault of the answer.
JudgedTest judge_package_test(const FileRead &input, const FileRead &answer, const std::string &input_name);

// Judges a test a setter made by hand beside a set: its lines may end in CR
// LF where crlf is set (the set's own line ending), and its answer file,
// which may be missing (the answer is then the one computed), holds the
// answer with or without one newline after it, as an editor leaves it.
JudgedTest judge_hand_made_test(const FileRead &input, const FileRead &answer, const std::string &input_name,
                                bool crlf);
