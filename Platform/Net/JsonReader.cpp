#include "Platform/Net/JsonReader.h"

#include "Platform/Foundation/Memory.h"
#include "Platform/Net/HttpRequest.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace net {

static_assert(HttpRequest::kBodySpare >= kJsonPadding, "the client's bodies are read where they lie");

namespace {

using simdjson::ondemand::json_type;

// Texts up to this size share a parser per thread; larger ones get a parser of their own, whose
// buffers (several times the text) go back as soon as the read ends.
constexpr std::size_t kSharedParserLimit = std::size_t(1) << 20;

// A consumed read gives back what it has passed in steps of about this much text.
constexpr std::size_t kReleaseStep = std::size_t(1) << 20;

// The parser keeps its structural index (four bytes for each token of the text, most of its
// memory) private. An explicit instantiation may name a private member, which gives this file
// a pointer to that one member without depending on the parser's layout.
using ParserImplementation = std::unique_ptr<simdjson::internal::dom_parser_implementation> simdjson::ondemand::parser::*;
ParserImplementation parserImplementation();
template<ParserImplementation Member>
struct ParserImplementationAccess {
    friend ParserImplementation parserImplementation() { return Member; }
};
template struct ParserImplementationAccess<&simdjson::ondemand::parser::implementation>;

bool isIntegerToken(std::string_view token)
{
    std::size_t i = !token.empty() && token[0] == '-' ? 1 : 0;
    if (i >= token.size() || token[i] < '0' || token[i] > '9' || (token[i] == '0' && token.size() > i + 1))
        return false;
    for (; i < token.size(); ++i)
        if (token[i] < '0' || token[i] > '9')
            return false;
    return true;
}

std::string_view trimmed(std::string_view token)
{
    while (!token.empty() && (token.back() == ' ' || token.back() == '\t' || token.back() == '\n' || token.back() == '\r'))
        token.remove_suffix(1);
    return token;
}

// A number as nlohmann's parser keeps it: a non-negative integer unsigned, a negative one
// signed, anything with a fraction or an exponent, or an integer beyond 64 bits, a double.
bool readNumber(simdjson::ondemand::value& value, JsonScalar& out)
{
    simdjson::ondemand::number number;
    if (!value.get_number().get(number)) {
        switch (number.get_number_type()) {
        case simdjson::ondemand::number_type::floating_point_number:
            out.kind = JsonScalar::Kind::Float;
            out.real = number.get_double();
            return true;
        case simdjson::ondemand::number_type::signed_integer:
            if (number.get_int64() < 0) {
                out.kind = JsonScalar::Kind::Integer;
                out.integer = number.get_int64();
            } else {
                out.kind = JsonScalar::Kind::Unsigned;
                out.unsignedInteger = std::uint64_t(number.get_int64());
            }
            return true;
        case simdjson::ondemand::number_type::unsigned_integer:
            out.kind = JsonScalar::Kind::Unsigned;
            out.unsignedInteger = number.get_uint64();
            return true;
        }
        return false;
    }
    std::string_view token = trimmed(value.raw_json_token());
    if (!isIntegerToken(token))
        return false;
    double real = 0;
    auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), real);
    if (error != std::errc() || end != token.data() + token.size() || !std::isfinite(real))
        return false;
    out.kind = JsonScalar::Kind::Float;
    out.real = real;
    return true;
}

}

class JsonReader::Parsing::Passed {
public:
    Passed(std::string_view text, const simdjson::internal::dom_parser_implementation& index)
        : m_text(text.data())
        , m_textPages(text.data(), text.size())
        , m_index(index.structural_indexes.get())
        , m_tokens(index.n_structural_indexes)
        , m_indexPages(m_index, sizeof(std::uint32_t) * m_tokens)
    {
    }

    // The read has come to location (the token it reads next).
    void reached(const char* location)
    {
        std::size_t offset = std::size_t(location - m_text);
        if (offset < m_textPages.released() + kReleaseStep)
            return;
        // The tokens from the current one on are still to be read, and the one before it is
        // looked at when a fault is reported.
        const std::uint32_t* current = std::lower_bound(m_index + m_firstKept, m_index + m_tokens, std::uint32_t(offset));
        if (current == m_index)
            return;
        m_firstKept = std::size_t(current - m_index) - 1;
        m_indexPages.releaseBefore(m_index + m_firstKept);
        m_textPages.releaseBefore(location);
    }

private:
    const char* m_text;
    core::ReleasedPages m_textPages;
    const std::uint32_t* m_index;
    std::size_t m_tokens;
    std::size_t m_firstKept = 0;
    core::ReleasedPages m_indexPages;
};

JsonReader::Parsing::Parsing() = default;
JsonReader::Parsing::~Parsing() = default;

void JsonReader::releaseBehind()
{
    const char* location = nullptr;
    if (!m_failed && !m_parsing->document.current_location().get(location))
        m_parsing->passed->reached(location);
}

bool JsonReader::start(const std::string& text, Parsing& parsing, bool consumed)
{
    thread_local simdjson::ondemand::parser shared;
    parsing.parser = text.size() <= kSharedParserLimit ? &shared : &parsing.own;
    simdjson::padded_string_view view;
    if (text.capacity() >= text.size() + kJsonPadding) {
        view = simdjson::padded_string_view(text.data(), text.size(), text.capacity());
    } else {
        parsing.copy = simdjson::padded_string(text);
        view = parsing.copy;
    }
    if (parsing.parser->iterate(view).get(parsing.document))
        return false;
    // Only a parser of its own: the shared one keeps its index for the next read.
    if (consumed && parsing.parser == &parsing.own)
        parsing.passed = std::make_unique<Parsing::Passed>(
            std::string_view(view.data(), view.length()), *(parsing.own.*parserImplementation()));
    return true;
}

std::string JsonReader::kernelName()
{
    return simdjson::get_active_implementation()->name();
}

std::string_view JsonReader::keyOf(simdjson::ondemand::field& field, JsonReader& reader)
{
    // The first pass has found the key's closing quote (and no raw control character comes
    // before it); a quote with no backslash before it is that one, and only a key with an
    // escape needs unescaping.
    const char* raw = field.key().raw();
    const char* quote = std::strchr(raw, '"');
    if (quote && !std::memchr(raw, '\\', std::size_t(quote - raw)))
        return std::string_view(raw, std::size_t(quote - raw));
    std::string_view key;
    reader.take(field.unescaped_key().get(key));
    return key;
}

json_type JsonValue::type()
{
    if (!m_typeKnown) {
        m_typeKnown = m_reader->take(m_value.type().get(m_type));
        if (!m_typeKnown)
            m_type = json_type::null;
    }
    return m_type;
}

JsonScalar JsonValue::scalar(bool keepContainerText)
{
    JsonScalar out;
    if (m_reader->failed())
        return out;
    json_type kind = type();
    if (m_reader->failed())
        return out;
    switch (kind) {
    case json_type::string: {
        m_read = true;
        // A text without escapes is taken where it lies in the reply (the first pass has checked
        // its encoding and that no raw control character is in it), which spares copying it
        // into the parser's string buffer; only one with escapes is unescaped there. Either way
        // the value is consumed: one left unconsumed is skipped loosely, and what follows it
        // would go unchecked.
        std::string_view token = trimmed(m_value.raw_json_token());
        if (token.size() >= 2 && token.back() == '"' && !std::memchr(token.data(), '\\', token.size())) {
            simdjson::ondemand::raw_json_string raw;
            if (m_reader->take(m_value.get_raw_json_string().get(raw))) {
                out.text = token.substr(1, token.size() - 2);
                out.kind = JsonScalar::Kind::Text;
            }
        } else if (m_reader->take(m_value.get_string().get(out.text))) {
            out.kind = JsonScalar::Kind::Text;
        }
        break;
    }
    case json_type::number:
        m_read = true;
        if (!readNumber(m_value, out))
            m_reader->fail();
        break;
    case json_type::boolean:
        m_read = true;
        if (m_reader->take(m_value.get_bool().get(out.boolean)))
            out.kind = JsonScalar::Kind::Bool;
        break;
    case json_type::null: {
        m_read = true;
        bool isNull = false;
        if (m_reader->take(m_value.is_null().get(isNull)) && !isNull)
            m_reader->fail();
        out.kind = JsonScalar::Kind::Null;
        break;
    }
    case json_type::array:
    case json_type::object:
        out.kind = kind == json_type::array ? JsonScalar::Kind::Array : JsonScalar::Kind::Object;
        if (!keepContainerText) {
            check();
            break;
        }
        // The raw text is taken without looking into it, so it is checked here.
        m_read = true;
        if (kind == json_type::array) {
            simdjson::ondemand::array array;
            if (m_reader->take(m_value.get_array().get(array)))
                m_reader->take(array.raw_json().get(out.text));
        } else {
            simdjson::ondemand::object object;
            if (m_reader->take(m_value.get_object().get(object)))
                m_reader->take(object.raw_json().get(out.text));
        }
        if (!m_reader->failed() && !nlohmann::json::accept(out.text))
            m_reader->fail();
        break;
    }
    return out;
}

void JsonValue::check()
{
    m_read = true;
    json_type kind = type();
    if (m_reader->failed())
        return;
    switch (kind) {
    case json_type::array: {
        simdjson::ondemand::array array;
        if (m_reader->take(m_value.get_array().get(array)))
            m_reader->visitArray(array, [](JsonValue&) { });
        break;
    }
    case json_type::object: {
        simdjson::ondemand::object object;
        if (m_reader->take(m_value.get_object().get(object)))
            m_reader->visitObject(object, [](std::string_view, JsonValue&) { });
        break;
    }
    default:
        m_read = false;
        (void)scalar();
    }
}

}
