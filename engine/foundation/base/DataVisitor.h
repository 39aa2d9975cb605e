// DataVisitor: the double-dispatch interface the legacy containers accept, one visit per kind.
#pragma once

namespace engine {

class __String;
class __Dictionary;
class __Array;

class DataVisitor {
public:
    virtual ~DataVisitor() = default;
    virtual void visit(const __String* value) = 0;
    virtual void visit(const __Dictionary* value) = 0;
    virtual void visit(const __Array* value) = 0;
};

} // namespace engine
