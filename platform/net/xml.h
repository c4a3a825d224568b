#pragma once
// XML through pugixml, with the two helpers the callers need: character entities decoded into
// UTF-8, and the text of the first element of a name.
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace korva::net {

// Replaces the XML entities, the HTML names of the Latin-1 letters (&aacute;, &ccedil;, ...)
// and numeric references (&#231; &#xE7;) by their UTF-8 characters. An unknown or unfinished
// reference is left as written.
std::string decode_entities(std::string_view text);

// Text made safe for an element's content or an attribute in double quotes.
std::string escape_xml(std::string_view text);

// The element name without its namespace prefix ("soap:Body" -> "Body").
std::string_view local_name(const pugi::xml_node& node);

// Nesting of elements a document may have: deeper ones are refused when parsed.
inline constexpr int kMaxXmlDepth = 256;

// Depth-first search, in document order, for an element by local name (without recursion).
pugi::xml_node find_first(const pugi::xml_node& from, std::string_view name);

class XmlDocument {
public:
    // Raises core::Error when the text is not well-formed XML or is nested deeper than
    // kMaxXmlDepth.
    static XmlDocument parse(std::string_view text);

    pugi::xml_node root() const { return doc_.document_element(); }
    // Text of the first element of that local name, anywhere in the document; empty when
    // there is none.
    std::string first_text(std::string_view name) const;

private:
    pugi::xml_document doc_;
};

}  // namespace korva::net
