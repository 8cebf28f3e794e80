#include "OfficeXml.h"

#include "access/text/Utf8.h"

#include <expat.h>
#include <openssl/evp.h>

#include <climits>
#include <memory>

namespace adb::office::detail {
namespace {

// XML forbids control characters and invalid UTF-8, and Access never writes them; in a damaged description
// they become '?', so that a garbled name is still reported by name (e.g. an unknown cipher 'A??') rather
// than failing the whole document.
std::string xmlCharactersOnly(std::string_view xml)
{
    std::string out;
    out.reserve(xml.size());
    size_t pos = 0;
    while (pos < xml.size()) {
        const size_t start = pos;
        const char32_t c = utf8::decode(xml, pos);
        const bool allowed = c == '\t' || c == '\n' || c == '\r' ||
                             (c >= 0x20 && c != 0xFFFE && c != 0xFFFF && c != utf8::kInvalid);
        if (allowed) {
            out.append(xml.substr(start, pos - start));
        } else {
            out += '?';
        }
    }
    return out;
}

struct ParseState
{
    XML_Parser parser = nullptr;
    std::vector<XmlElement> elements;
    size_t depth = 0;
    bool rootClosed = false;
    bool doctype = false;
};

void XMLCALL onStart(void *data, const XML_Char *name, const XML_Char **attributes)
{
    auto *state = static_cast<ParseState *>(data);
    XmlElement element;
    element.name = name;
    for (size_t i = 0; attributes[i] && attributes[i + 1]; i += 2) {
        element.attributes.emplace_back(attributes[i], attributes[i + 1]);
    }
    state->elements.push_back(std::move(element));
    ++state->depth;
}

void XMLCALL onEnd(void *data, const XML_Char *)
{
    auto *state = static_cast<ParseState *>(data);
    if (--state->depth == 0) {
        // Whatever follows the root is padding of the page, not XML.
        state->rootClosed = true;
        XML_StopParser(state->parser, XML_FALSE);
    }
}

void XMLCALL onDoctype(void *data, const XML_Char *, const XML_Char *, const XML_Char *, int)
{
    auto *state = static_cast<ParseState *>(data);
    state->doctype = true;
    XML_StopParser(state->parser, XML_FALSE);
}

struct ParserDeleter
{
    void operator()(XML_ParserStruct *parser) const { XML_ParserFree(parser); }
};

struct EncodeCtxDeleter
{
    void operator()(EVP_ENCODE_CTX *ctx) const { EVP_ENCODE_CTX_free(ctx); }
};

} // namespace

const std::string *XmlElement::attribute(std::string_view local) const
{
    for (const auto &[name, value] : attributes) {
        if (localName(name) == local) {
            return &value;
        }
    }
    return nullptr;
}

std::string_view localName(std::string_view qualified)
{
    const size_t colon = qualified.find(':');
    return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

XmlResult readXmlElements(std::string_view xml)
{
    XmlResult result;
    const std::string text = xmlCharactersOnly(xml);
    if (text.size() > size_t(INT_MAX)) {
        result.failure = "broken XML";
        return result;
    }
    // UTF-8 whatever the declaration says: the text was made UTF-8 above.
    std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(XML_ParserCreate("UTF-8"));
    if (!parser) {
        result.failure = "XML parser out of memory";
        return result;
    }
    ParseState state;
    state.parser = parser.get();
    XML_SetUserData(parser.get(), &state);
    XML_SetElementHandler(parser.get(), onStart, onEnd);
    XML_SetStartDoctypeDeclHandler(parser.get(), onDoctype);
    XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
    const XML_Status status = XML_Parse(parser.get(), text.data(), int(text.size()), XML_TRUE);
    if (state.doctype) {
        result.failure = "document type declaration in the XML";
    } else if (status != XML_STATUS_OK && !state.rootClosed) {
        result.failure = "broken XML";
    } else {
        result.elements = std::move(state.elements);
    }
    return result;
}

std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text)
{
    size_t digits = 0;
    for (char c : text) {
        // libcrypto's decoder takes '-' as the end of the data and would ignore what follows.
        if (c == '-') {
            return std::nullopt;
        }
        digits += c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '=' ? 1 : 0;
    }
    std::string padded(text);
    if (padded.find('=') == std::string::npos && digits % 4 >= 2) {
        padded.append(4 - digits % 4, '=');
    }
    if (padded.size() > size_t(INT_MAX) / 2) {
        return std::nullopt;
    }
    std::unique_ptr<EVP_ENCODE_CTX, EncodeCtxDeleter> ctx(EVP_ENCODE_CTX_new());
    if (!ctx) {
        return std::nullopt;
    }
    std::vector<uint8_t> out(padded.size() / 4 * 3 + 3);
    int length = 0;
    int finalLength = 0;
    EVP_DecodeInit(ctx.get());
    if (EVP_DecodeUpdate(ctx.get(), out.data(), &length,
                         reinterpret_cast<const unsigned char *>(padded.data()), int(padded.size())) < 0 ||
        EVP_DecodeFinal(ctx.get(), out.data() + length, &finalLength) < 0) {
        return std::nullopt;
    }
    out.resize(size_t(length + finalLength));
    return out;
}

} // namespace adb::office::detail
