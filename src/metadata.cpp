/*
 * Turns the text of a metadata file into a MetadataReading, through libyaml's events or expat's
 * callbacks. On the YAML path read_yaml pulls one event at a time and feeds it to a small state
 * machine that tracks nesting depth and whether a key or a value comes next. On the XML path expat
 * calls back into an object whose depth counter and flags say where in the tree it stands. Both
 * paths stop at the first fault they meet, and read_metadata chooses between them by the file
 * name's ending.
 */
#include "metadata.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <expat.h>
#include <yaml.h>

#include "yaml_scalars.h"

namespace {

// Follows the events of a YAML stream for the value of a key of the
// mapping at its top, the last where it is given twice.
class TopKeyReader {
  public:
    explicit TopKeyReader(const char *key) : key(key) {}

    // Takes in the next event, on the line given; the fault of a stream of
    // more than one document.
    Verdict take(const yaml_event_t &event, int line) {
        // Each event is judged at the depth it occurs at, before depth changes. With key n, "a:
        // {b: 1}" and then "n: 3" run so: a turns expecting_key off, the inner mapping turns it on
        // again and raises depth to 2, b and 1 are ignored there, the end returns to depth 1, and
        // n matches, so 3 is taken.
        switch (event.type) {
        case YAML_DOCUMENT_START_EVENT:
            if (++documents > 1)
                return Fault{line, "expected a single document, found another"};
            break;
        case YAML_MAPPING_START_EVENT:
        case YAML_SEQUENCE_START_EVENT:
            if (depth == 0)
                at_top_mapping = event.type == YAML_MAPPING_START_EVENT;
            else if (depth == 1 && expecting_key)
                taking = false; // a key that is no scalar
            else if (depth == 1 && taking)
                value = Value{};
            if (depth == 1)
                expecting_key = !expecting_key;
            depth++;
            break;
        case YAML_MAPPING_END_EVENT:
        case YAML_SEQUENCE_END_EVENT:
            depth--;
            break;
        case YAML_SCALAR_EVENT:
        case YAML_ALIAS_EVENT:
            scalar_or_alias(event);
            break;
        default:
            break;
        }
        return std::nullopt;
    }

    bool at_top_mapping = false;
    int times_given = 0;
    std::optional<Value> value;

  private:
    // Handles a node without children, which at depth 1 is a key or a value in turn. An alias is
    // not followed: as a key it matches nothing, and as a value it leaves a default Value,
    // replacing one taken from an earlier duplicate.
    void scalar_or_alias(const yaml_event_t &event) {
        if (depth == 1 && expecting_key) {
            taking = event.type == YAML_SCALAR_EVENT &&
                     std::string(reinterpret_cast<const char *>(event.data.scalar.value),
                                 event.data.scalar.length) == key;
            times_given += taking ? 1 : 0;
        } else if (depth == 1 && taking)
            value = event.type == YAML_SCALAR_EVENT ? scalar_value(event) : Value{};
        if (depth == 1)
            expecting_key = !expecting_key;
        if (depth == 0)
            at_top_mapping = false;
    }

    const char *key;
    int depth = 0, documents = 0;
    bool expecting_key = true, taking = false;
};

// Reads a YAML file as the judges' loader does: one document, a mapping at
// its top; and the value of key there, the last where it is given twice.
MetadataReading read_yaml(const std::string &text, const char *key) {
    MetadataReading reading;
    yaml_parser_t parser;
    yaml_parser_initialize(&parser);
    yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char *>(text.data()), text.size());
    TopKeyReader top(key);
    for (bool done = false; !done && !reading.fault;) {
        yaml_event_t event;
        // A failed parse leaves no event to hand on, so the loop ends at once and the parser is
        // still deleted below. libyaml counts lines from 0, hence the + 1.
        if (!yaml_parser_parse(&parser, &event)) {
            reading.fault =
                Fault{static_cast<int>(parser.problem_mark.line) + 1,
                      std::string("not YAML its judge reads: ") + (parser.problem ? parser.problem : "")};
            break;
        }
        done = event.type == YAML_STREAM_END_EVENT;
        reading.fault = top.take(event, static_cast<int>(event.start_mark.line) + 1);
        yaml_event_delete(&event);
    }
    yaml_parser_delete(&parser);
    if (reading.fault)
        return reading;
    if (!top.at_top_mapping) {
        reading.fault = Fault{0, "expected a mapping of keys to values, as its judge reads one"};
        return reading;
    }
    if (top.times_given > 1)
        reading.notes.push_back(std::string(key) + " is given " + std::to_string(top.times_given) +
                                " times, and the judge reads the last");
    if (top.value) {
        reading.count = int_of(*top.value);
        if (!reading.count)
            reading.fault = Fault{0, std::string(key) + " is no whole number its judge's loader can read"};
    }
    return reading;
}

// Polygon's problem.xml as CMS's loader reads it with a conforming XML
// parser: under the root element, the first judging element; each element
// in it a testset, by its name attribute; in each, the text of its first
// test-count element, taken as Python's int() takes it.
class PolygonXml {
  public:
    // Good for one call per object: depth, the flags and reading are not reset, so each text needs
    // a fresh PolygonXml.
    MetadataReading read(const std::string &text) {
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, start, end);
        XML_SetCharacterDataHandler(parser, characters);
        this->parser = parser;
        // A handler that stops the parse also makes XML_Parse return an error. Testing
        // reading.fault keeps the handler's own message from being replaced by expat's report of
        // the abort.
        if (XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_ERROR &&
            !reading.fault)
            reading.fault =
                Fault{static_cast<int>(XML_GetCurrentLineNumber(parser)),
                      std::string("not XML its judge reads: ") + XML_ErrorString(XML_GetErrorCode(parser))};
        XML_ParserFree(parser);
        if (!reading.fault && !judging_seen)
            reading.fault = Fault{0, "expected a judging element under the root, as CMS's loader reads one"};
        return reading;
    }

  private:
    static void start(void *self, const XML_Char *name, const XML_Char **attributes) {
        static_cast<PolygonXml *>(self)->opened(name, attributes);
    }
    static void end(void *self, const XML_Char *) { static_cast<PolygonXml *>(self)->closed(); }
    // Expat may deliver one run of text in several pieces, so they are appended.
    static void characters(void *self, const XML_Char *text, int length) {
        PolygonXml &xml = *static_cast<PolygonXml *>(self);
        if (xml.in_count)
            xml.count_text.append(text, static_cast<size_t>(length));
    }

    // Depth is raised first, so the root is at 1, judging at 2, a testset at 3 and test-count at
    // 4. A second judging element is passed over, because judging_seen stays set after in_judging
    // is cleared.
    void opened(const char *name, const char **attributes) {
        depth++;
        in_count = false; // the text of test-count ends at its first child
        if (depth == 2 && !judging_seen && std::strcmp(name, "judging") == 0) {
            judging_seen = in_judging = true;
        } else if (depth == 3 && in_judging) {
            testset = std::nullopt;
            for (size_t i = 0; attributes[i] != nullptr; i += 2)
                if (std::strcmp(attributes[i], "name") == 0)
                    testset = attributes[i + 1];
            if (!testset)
                fail_at("expected a name for each testset, as CMS's loader reads one");
            count_seen = false;
        } else if (depth == 4 && in_judging && testset && !count_seen &&
                   std::strcmp(name, "test-count") == 0) {
            count_seen = in_count = true;
            count_text.clear();
        }
    }

    void closed() {
        if (depth == 4 && in_judging && testset && count_seen && count_line == 0) {
            count_line = static_cast<int>(XML_GetCurrentLineNumber(parser));
            Value value{Value::Text, 0, 0, count_text};
            const std::optional<long long> count = int_of(value);
            if (!count)
                fail_at("the test-count of testset " + *testset +
                        " is no whole number CMS's loader can read");
            else if (*testset == "tests" && !reading.count)
                reading.count = static_cast<int>(*count);
            else if (*testset != "tests")
                reading.testsets.push_back({*testset, static_cast<int>(*count)});
        }
        if (depth == 3 && in_judging && testset && !count_seen)
            fail_at("expected a test-count in testset " + *testset + ", as CMS's loader reads one");
        if (depth == 3)
            count_line = 0;
        if (depth == 2)
            in_judging = false;
        in_count = false;
        depth--;
    }

    // Keeps the first fault, since expat may still deliver a callback after the stop, such as the
    // end of an empty element. XML_FALSE makes the stop final.
    void fail_at(const std::string &what) {
        if (!reading.fault)
            reading.fault = Fault{static_cast<int>(XML_GetCurrentLineNumber(parser)), what};
        XML_StopParser(parser, XML_FALSE);
    }

    XML_Parser parser = nullptr;
    MetadataReading reading;
    int depth = 0, count_line = 0;
    bool judging_seen = false, in_judging = false, count_seen = false, in_count = false;
    std::optional<std::string> testset;
    std::string count_text;
};

} // namespace

MetadataReading read_metadata(const Layout &layout, const std::string &text) {
    const std::string name = layout.metadata;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0)
        return PolygonXml().read(text);
    MetadataReading reading = read_yaml(text, layout.count_name ? layout.count_name : "");
    // The text is parsed even for a layout that does not count tests, so that malformed YAML is
    // still reported as a fault; only the count is dropped.
    if (!layout.counts_tests())
        reading.count = std::nullopt;
    return reading;
}

// A fault outweighs a count already read: problem.xml may give the count of tests and then fail at
// a later testset, which yields none here.
std::optional<int> metadata_count(const Layout &layout, const std::string &text) {
    const MetadataReading reading = read_metadata(layout, text);
    return reading.fault ? std::nullopt : reading.count;
}
