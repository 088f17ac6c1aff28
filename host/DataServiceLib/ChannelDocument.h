// ChannelDocument: the channel data as the data services hold it once loaded:
// the JSON text parsed into one block of nodes, member lists and texts that
// refer to each other by index, a small part of what a tree of JSON values
// takes. Read-only once made, so threads may share one (the demo web server
// reads it); held through std::shared_ptr<const ChannelDocument>.
//
// The data had been read with JsonCpp, and reads the same: the parse accepts
// and refuses what JsonCpp's reader does with core::ParseJsonText's settings
// (comments, trailing commas and text after the root accepted), members come in
// name order with a repeated name keeping its last value, and numbers have
// JsonCpp's types. ChannelValue reads a value with Json::Value's own names, so
// the data services' readers serve both.
#pragma once

#include "core/JsonText.h"

#include <json/json.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dataservice {

class ChannelDocument;

// A value of a document, or a null value (what a lookup that found nothing
// gives). A handle: copied freely, valid while its document lives.
class ChannelValue
{
public:
    ChannelValue() = default;

    bool isNull() const;
    bool isBool() const;
    bool isString() const;
    bool isArray() const;
    bool isObject() const;
    // As Json::Value answers them: a whole double counts as an integer.
    bool isInt64() const;
    bool isUInt64() const;
    bool isIntegral() const;
    bool isDouble() const; // any number
    bool isNumeric() const { return isDouble(); }

    bool asBool() const;
    // Out of range saturates (where JsonCpp would throw).
    int64_t asInt64() const;
    int asInt() const;
    uint64_t asUInt64() const;
    double asDouble() const;
    // Json::Value::asString: a string's bytes, "true"/"false", a number's text;
    // "" for null, arrays and objects.
    std::string asString() const;
    // A string's bytes (NUL-terminated in the document); "" for anything else.
    std::string_view text() const;
    const char* asCString() const;

    // Items of an array, members of an object; 0 otherwise.
    uint32_t size() const;
    bool empty() const { return size() == 0; }
    ChannelValue operator[](uint32_t index) const; // an array's item
    ChannelValue operator[](int index) const { return index < 0 ? ChannelValue() : (*this)[uint32_t(index)]; }
    ChannelValue operator[](std::string_view name) const;
    ChannelValue operator[](const char* name) const { return (*this)[std::string_view(name)]; }
    bool isMember(std::string_view name) const;
    std::vector<std::string> getMemberNames() const;
    // The i-th member of an object in name order.
    std::string_view MemberName(uint32_t i) const;
    ChannelValue MemberValue(uint32_t i) const;

    // Items of an array, values of an object's members, in order.
    class Iterator
    {
    public:
        ChannelValue operator*() const;
        Iterator& operator++()
        {
            ++m_i;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return m_i != other.m_i; }

    private:
        friend class ChannelValue;
        Iterator(const ChannelDocument* doc, uint32_t node, uint32_t i) : m_doc(doc), m_node(node), m_i(i) {}
        const ChannelDocument* m_doc;
        uint32_t m_node;
        uint32_t m_i;
    };
    Iterator begin() const { return Iterator(m_doc, m_node, 0); }
    Iterator end() const { return Iterator(m_doc, m_node, size()); }

    // The node's place in its document: equal for the same value of documents
    // made from one another by ChannelDocument::WithStrings.
    uint32_t Node() const { return m_node; }
    Json::Value ToJson() const;

private:
    friend class ChannelDocument;
    ChannelValue(const ChannelDocument* doc, uint32_t node) : m_doc(doc), m_node(node) {}

    const ChannelDocument* m_doc = nullptr;
    uint32_t m_node = 0;
};

class ChannelDocument
{
public:
    // The document of the text, or null with the reason in *reason (and a
    // level-3 trace line under pszModule / pszFunction, as core::ParseJsonText writes).
    static std::shared_ptr<const ChannelDocument> Parse(std::string_view text, const char16_t* pszModule,
                                                        const char16_t* pszFunction,
                                                        const core::JsonLimits& limits = core::JsonLimits(),
                                                        std::string* reason = nullptr);
    static std::shared_ptr<const ChannelDocument> FromJson(const Json::Value& root);
    // A copy whose string values at the given nodes read as given; every node
    // keeps its place.
    std::shared_ptr<const ChannelDocument>
    WithStrings(const std::vector<std::pair<uint32_t, std::string>>& strings) const;

    ChannelValue Root() const { return ChannelValue(this, 0); }
    // The value at a node (ChannelValue::Node); null past the end.
    ChannelValue Value(uint32_t node) const
    {
        return node < m_nodes.size() ? ChannelValue(this, node) : ChannelValue();
    }
    // What the document holds, in bytes.
    size_t Bytes() const;

    ChannelDocument(const ChannelDocument&) = delete;
    ChannelDocument& operator=(const ChannelDocument&) = delete;

private:
    friend class ChannelValue;
    class Builder;
    class Parser;

    enum class Kind : uint8_t
    {
        Null,
        Bool,
        Int,
        UInt,
        Real,
        String,
        Array,
        Object
    };
    struct Span
    {
        uint32_t at;
        uint32_t count;
    };
    struct Node
    {
        union {
            int64_t i;
            uint64_t u;
            double d;
            Span span; // String: bytes in m_texts; Array: items in m_links; Object: members (two links each)
        } v;
        Kind kind;
    };

    ChannelDocument() = default;
    const Node& NodeAt(uint32_t node) const { return m_nodes[node]; }

    std::vector<Node> m_nodes;     // the root first
    std::vector<uint32_t> m_links; // an array's item nodes; an object's members as (key, node), by name
    std::vector<Span> m_keys;      // member names, each once, in m_texts
    std::string m_texts;           // every text, each followed by a NUL
};

} // namespace dataservice
