// engine::LabelProtocol: the text interface shared by every node that shows a string (labels,
// atlas labels, the label wrappers, text fields), so that code can set and read the text without
// knowing the node's class.
#pragma once

#include <string>

namespace engine {

class LabelProtocol {
public:
    virtual ~LabelProtocol() = default;
    virtual void setString(const std::string& label) = 0;
    virtual const std::string& getString() const = 0;
};

} // namespace engine
