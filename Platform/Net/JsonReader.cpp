#include "Platform/Net/JsonReader.h"

#include "Platform/Net/HttpRequest.h"

#include <nlohmann/json.hpp>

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

bool JsonReader::start(const std::string& text, Parsing& parsing)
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
    return !parsing.parser->iterate(view).get(parsing.document);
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
