#pragma once

// Reads a JSON text in one forward pass without building a document tree, over simdjson's
// on-demand parser: the caller walks the values in text order (fields of an object, elements of
// an array) and takes the scalars it wants; nothing else is kept. Rules:
// - a text is taken only when it is JSON as a whole: a value the caller leaves unread is still
//   checked (numbers, escapes, literals), so read() answers false for any fault anywhere, and
//   the caller then drops whatever it had read.
// - values are read as a parsed tree would hold them: numbers keep nlohmann's kinds (a
//   non-negative integer is unsigned, an integer too large for 64 bits a double), and a key
//   with escapes is compared in its unescaped form.
// - texts that a JsonScalar holds point into the text read (a text without escapes) or the
//   reader's buffers: they live until read() returns.
// - the text needs kJsonPadding spare bytes of capacity after its end, which the HTTP client's
//   bodies have; a text without them is copied once into a padded buffer.
// - the first pass picks its kernel at run time from what the processor has (AVX2, SSE4.2 or
//   the portable one; the environment variable SIMDJSON_FORCE_IMPLEMENTATION=fallback forces the
//   portable one); the second pass is compiled for the baseline processor, so no machine meets
//   an instruction it lacks.
// - consume() reads a text that the read owns alone; where the caller's array visits keep
//   nothing they took from an element once it is over (Behind::Released), the text and the
//   parser's index behind those elements go back to the system as the read moves on, so a large
//   reply never needs its whole text and its whole index at once. Those pages are inaccessible
//   until the read ends, and the text is freed with it.
// - nesting deeper than kJsonMaxDepth levels is refused.
// - a cancelled stop token ends the read early, as a failure.
// Safe on any thread; one read uses one thread.

#include "Platform/Foundation/CancelToken.h"

#include <simdjson.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace net {

inline constexpr std::size_t kJsonPadding = simdjson::SIMDJSON_PADDING;
inline constexpr std::size_t kJsonMaxDepth = simdjson::DEFAULT_MAX_DEPTH;

// One value as a parsed tree would hold it; containers only by their kind (and their JSON text
// when it was asked for).
struct JsonScalar {
    enum class Kind : std::uint8_t { Absent, Null, Bool, Integer, Unsigned, Float, Text, Array, Object };

    Kind kind = Kind::Absent;
    bool boolean = false;
    std::int64_t integer = 0;
    std::uint64_t unsignedInteger = 0;
    double real = 0;
    std::string_view text;

    bool present() const { return kind != Kind::Absent; }
    bool isNumber() const { return kind == Kind::Integer || kind == Kind::Unsigned || kind == Kind::Float; }
    bool isContainer() const { return kind == Kind::Array || kind == Kind::Object; }
};

class JsonReader;

// Whether the text behind an array's elements may go once each element's visit is over: only
// where the visit copies out whatever it keeps (texts in place point into the text).
enum class Behind : bool { Kept, Released };

// One value of the text being read. Read it at most once, before the next value of its
// container; a value not read is checked when its container moves on.
class JsonValue {
public:
    bool isArray() { return type() == simdjson::ondemand::json_type::array; }
    bool isObject() { return type() == simdjson::ondemand::json_type::object; }

    // The value as a scalar; with keepContainerText an array or object also brings its JSON
    // text.
    JsonScalar scalar(bool keepContainerText = false);

    // visit(JsonValue&) for every element when the value is an array; nothing otherwise.
    template<class Visit>
    void forEachElement(Visit&& visit, Behind behind = Behind::Kept);
    // visit(JsonValue&) for every element that is an object (the others are checked and
    // skipped).
    template<class Visit>
    void forEachObject(Visit&& visit, Behind behind = Behind::Kept);
    // visit(std::string_view key, JsonValue&) for every member when the value is an object.
    template<class Visit>
    void forEachField(Visit&& visit);

private:
    friend class JsonReader;
    JsonValue(simdjson::ondemand::value value, JsonReader& reader) : m_value(value), m_reader(&reader) { }

    simdjson::ondemand::json_type type();
    // Checks a value that nobody read.
    void check();

    simdjson::ondemand::value m_value;
    JsonReader* m_reader;
    bool m_read = false;
    bool m_typeKnown = false;
    simdjson::ondemand::json_type m_type {};
};

class JsonReader {
public:
    // Reads text; visit(JsonValue&) gets the root value when it is an object or an array.
    // Answers whether the text was such a value and JSON as a whole; a scalar text carries
    // nothing to read and answers false.
    template<class Visit>
    [[nodiscard]] static bool read(const std::string& text, Visit&& visit, const core::CancelToken* stop = nullptr);
    // As read(), of a text that the read takes over and frees; its pages behind the elements of
    // arrays visited with Behind::Released go back to the system during the read.
    template<class Visit>
    [[nodiscard]] static bool consume(std::string text, Visit&& visit, const core::CancelToken* stop = nullptr);

    // The kernel of the first pass on this machine ("haswell", "westmere", "fallback", ...).
    static std::string kernelName();

    // For JsonValue: a fault ends the read.
    bool failed() const { return m_failed; }
    void fail() { m_failed = true; }
    // Whether a stop was asked for; looked at now and then while reading arrays.
    bool stopRequested()
    {
        if (m_stop && (++m_stopCheck & 1023) == 0 && m_stop->isCancelled())
            m_failed = true;
        return m_failed;
    }
    bool take(simdjson::error_code error)
    {
        if (error)
            m_failed = true;
        return !m_failed;
    }

    template<class Visit>
    void visitObject(simdjson::ondemand::object& object, Visit&& visit);
    template<class Visit>
    void visitArray(simdjson::ondemand::array& array, Visit&& visit, Behind behind = Behind::Kept);
    static std::string_view keyOf(simdjson::ondemand::field& field, JsonReader& reader);

private:
    explicit JsonReader(const core::CancelToken* stop) : m_stop(stop) { }

    // The parser for a text of this size: one kept per thread for small texts, a fresh one for
    // large texts, so that its buffers go once the read is over.
    struct Parsing;
    // consumed: the read owns the text alone, and may release what it has passed.
    static bool start(const std::string& text, Parsing& parsing, bool consumed = false);
    template<class Visit>
    static bool readParsed(Parsing& parsing, Visit&& visit, const core::CancelToken* stop);
    // Gives back what a consumed read has passed, once it has gone far enough since the last
    // time.
    void releaseBehind();

    // Counts the containers open around the current value; the caller's visitors and check()
    // recurse once per level.
    struct Level {
        explicit Level(JsonReader& reader) : m_reader(reader)
        {
            if (++m_reader.m_depth > kJsonMaxDepth)
                m_reader.m_failed = true;
        }
        ~Level() { --m_reader.m_depth; }
        JsonReader& m_reader;
    };

    const core::CancelToken* m_stop;
    Parsing* m_parsing = nullptr;
    unsigned m_stopCheck = 0;
    std::size_t m_depth = 0;
    bool m_failed = false;
};

struct JsonReader::Parsing {
    // The pages that a consumed read has passed, of the text and of the parser's index.
    class Passed;

    Parsing();
    ~Parsing();

    simdjson::ondemand::parser* parser = nullptr;
    simdjson::ondemand::parser own;
    simdjson::padded_string copy;
    simdjson::ondemand::document document;
    // Set for a consumed read of a large text; ends before the parser and the copy.
    std::unique_ptr<Passed> passed;
};

template<class Visit>
void JsonReader::visitObject(simdjson::ondemand::object& object, Visit&& visit)
{
    Level level(*this);
    if (m_failed)
        return;
    for (auto member : object) {
        simdjson::ondemand::field field;
        if (!take(std::move(member).get(field)))
            return;
        std::string_view key = keyOf(field, *this);
        if (m_failed)
            return;
        JsonValue value(field.value(), *this);
        visit(key, value);
        if (m_failed)
            return;
        if (!value.m_read)
            value.check();
        if (m_failed)
            return;
    }
}

template<class Visit>
void JsonReader::visitArray(simdjson::ondemand::array& array, Visit&& visit, Behind behind)
{
    Level level(*this);
    if (m_failed)
        return;
    for (auto item : array) {
        simdjson::ondemand::value element;
        if (!take(std::move(item).get(element)) || stopRequested())
            return;
        JsonValue value(element, *this);
        visit(value);
        if (m_failed)
            return;
        if (!value.m_read)
            value.check();
        if (m_failed)
            return;
        if (behind == Behind::Released && m_parsing->passed)
            releaseBehind();
    }
}

template<class Visit>
void JsonValue::forEachElement(Visit&& visit, Behind behind)
{
    if (m_reader->failed() || !isArray())
        return;
    m_read = true;
    simdjson::ondemand::array array;
    if (m_reader->take(m_value.get_array().get(array)))
        m_reader->visitArray(array, visit, behind);
}

template<class Visit>
void JsonValue::forEachObject(Visit&& visit, Behind behind)
{
    forEachElement(
        [&](JsonValue& element) {
            if (element.isObject())
                visit(element);
        },
        behind);
}

template<class Visit>
void JsonValue::forEachField(Visit&& visit)
{
    if (m_reader->failed() || !isObject())
        return;
    m_read = true;
    simdjson::ondemand::object object;
    if (m_reader->take(m_value.get_object().get(object)))
        m_reader->visitObject(object, visit);
}

template<class Visit>
bool JsonReader::read(const std::string& text, Visit&& visit, const core::CancelToken* stop)
{
    Parsing parsing;
    return start(text, parsing) && readParsed(parsing, visit, stop);
}

template<class Visit>
bool JsonReader::consume(std::string text, Visit&& visit, const core::CancelToken* stop)
{
    // Made after the text, so the pages it released come back before the text is freed.
    Parsing parsing;
    return start(text, parsing, true) && readParsed(parsing, visit, stop);
}

template<class Visit>
bool JsonReader::readParsed(Parsing& parsing, Visit&& visit, const core::CancelToken* stop)
{
    JsonReader reader(stop);
    reader.m_parsing = &parsing;
    simdjson::ondemand::document& document = parsing.document;
    simdjson::ondemand::json_type type;
    if (!reader.take(document.type().get(type)))
        return false;
    if (type == simdjson::ondemand::json_type::object || type == simdjson::ondemand::json_type::array) {
        simdjson::ondemand::value root;
        if (!reader.take(document.get_value().get(root)))
            return false;
        JsonValue value(root, reader);
        visit(value);
        if (!reader.failed() && !value.m_read)
            value.check();
    } else {
        return false;
    }
    // Nothing may follow the root value.
    const char* rest = nullptr;
    return !reader.failed() && document.current_location().get(rest) == simdjson::OUT_OF_BOUNDS;
}

}
