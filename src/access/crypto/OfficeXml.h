// The agile encryption description as data: its start tags in document order with their attributes, read by
// libexpat (the description comes from untrusted files), and the base64 of its binary values.
//
//   readXmlElements("<a><p:b x='1'/></a>") -> {a}, {p:b, x="1"}; localName("p:b") -> "b"
//   decodeBase64("AAE=")                   -> {0x00, 0x01}
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace adb::office::detail {

struct XmlElement
{
    std::string name; // qualified, e.g. "p:encryptedKey"
    std::vector<std::pair<std::string, std::string>> attributes;

    // The value of the first attribute with this local name (any prefix); nullptr if there is none.
    const std::string *attribute(std::string_view localName) const;
};

std::string_view localName(std::string_view qualified);

// Start tags of the document up to the end of its root element; bytes after it are padding. A document type
// declaration is refused outright (no entity can be declared, so none can expand or load).
struct XmlResult
{
    std::vector<XmlElement> elements;
    std::string failure; // empty when well-formed; otherwise what was wrong, for damaged()
};
XmlResult readXmlElements(std::string_view xml);

// Standard base64 as XML schema writes it; spaces and line breaks anywhere are skipped, and a value without
// its '=' padding is read too. nullopt for anything else.
std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text);

} // namespace adb::office::detail
