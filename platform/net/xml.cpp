/*
 * Decodes and escapes character references in plain strings, and reads XML trees held by pugixml.
 * Parsing loads the text, then walks the whole tree once to bound its depth, so that readers may
 * recurse over what parse returns. That walk and the search by name share one stepping function,
 * which follows child, sibling and parent links and keeps no stack. The search compares names
 * without their prefix, so it finds an element whatever prefix the document uses.
 */
#include "platform/net/xml.h"

#include <cstdint>
#include <cstdlib>

#include "platform/core/errors.h"
#include "platform/core/text.h"

namespace korva::net {

namespace {

// HTML names of the characters 160..255, in code order.
constexpr std::string_view kLatin1Names[96] = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",
    "copy",   "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn",
    "sup2",   "sup3",   "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",
    "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde",
    "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave",
    "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde",
    "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",
    "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil",
    "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",   "eth",
    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
    "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};

// The code point a reference body ("amp", "#231", "#xE7") stands for; 0 when unknown.
uint32_t code_point(std::string_view name) {
    // strtoul must consume all the digits, so "#12a" is unknown. A number too large for it comes
    // back as the largest unsigned long and fails the range check, which also refuses zero and the
    // surrogates.
    if (name.size() >= 2 && name[0] == '#') {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        const std::string digits(name.substr(hex ? 2 : 1));
        if (digits.empty()) return 0;
        char* end = nullptr;
        const unsigned long v = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
        if (*end != '\0' || v == 0 || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
        return static_cast<uint32_t>(v);
    }
    if (name == "amp") return '&';
    if (name == "lt") return '<';
    if (name == "gt") return '>';
    if (name == "quot") return '"';
    if (name == "apos") return '\'';
    // The index is the distance from 160: "ccedil" is at 71 and gives 231. Case matters, since
    // "Ccedil" is another character.
    for (uint32_t i = 0; i < 96; ++i)
        if (name == kLatin1Names[i]) return 160 + i;
    return 0;
}

}  // namespace

std::string decode_entities(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '&') {
            const auto semi = text.find(';', i + 1);
            // Limits the body to 11 characters, so that a plain ampersand is not paired with a
            // semicolon far along the text.
            if (semi != std::string_view::npos && semi - i <= 12) {
                if (const uint32_t cp = code_point(text.substr(i + 1, semi - i - 1))) {
                    core::append_utf8(out, cp);
                    i = semi + 1;
                    continue;
                }
            }
        }
        // An ampersand that starts no known reference is copied alone, so a reference right after
        // it is still decoded. Output is not read again: "&amp;lt;" gives "&lt;", not a bracket.
        out += text[i++];
    }
    return out;
}

std::string escape_xml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        switch (ch) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += ch;
        }
    }
    return out;
}

// The view points into the document's own memory, so it must not outlive the document.
std::string_view local_name(const pugi::xml_node& node) {
    std::string_view n = node.name();
    const auto colon = n.find(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

namespace {

// The element after n in document order within from's subtree (elements only), or none; depth
// follows the step. Walks by links, without recursion.
pugi::xml_node next_element(const pugi::xml_node& from, pugi::xml_node n, int& depth) {
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) {
            ++depth;
            return c;
        }
    // With no element child, tries the siblings after n, then those of each ancestor, taking one
    // from depth per level climbed. Stopping at from keeps the walk inside its subtree.
    for (; n && n != from; n = n.parent(), --depth)
        for (pugi::xml_node s = n.next_sibling(); s; s = s.next_sibling())
            if (s.type() == pugi::node_element) return s;
    return {};
}

}  // namespace

// Tests only what lies below from; from itself is never a match.
pugi::xml_node find_first(const pugi::xml_node& from, std::string_view name) {
    int depth = 0;
    for (pugi::xml_node n = next_element(from, from, depth); n; n = next_element(from, n, depth))
        if (local_name(n) == name) return n;
    return {};
}

XmlDocument XmlDocument::parse(std::string_view text) {
    XmlDocument d;
    // load_buffer works on its own copy, so the caller's text may go away afterwards.
    const pugi::xml_parse_result r =
        d.doc_.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!r) throw core::Error(std::string("Invalid XML: ") + r.description());
    // Readers of a reply walk it by recursion: its depth is bounded here, once.
    int depth = 0;
    // The document node is depth 0 and the root element depth 1, so 256 nested elements pass and a
    // 257th raises.
    for (pugi::xml_node n = next_element(d.doc_, d.doc_, depth); n;
         n = next_element(d.doc_, n, depth))
        if (depth > kMaxXmlDepth)
            throw core::Error("Invalid XML: nested deeper than " + std::to_string(kMaxXmlDepth) +
                              " levels");
    return d;
}

// Gives the first text or CDATA directly inside the element, not that of its child elements. An
// element without text gives the same empty string as a missing one.
std::string XmlDocument::first_text(std::string_view name) const {
    const pugi::xml_node n = find_first(doc_, name);
    return n ? n.text().get() : std::string();
}

}  // namespace korva::net
