/*
 * Finds the handler stored under a message name and puts an argument's kind into words.
 */
#include "engine/core/Messages.h"

namespace engine {

const MessageTableImpl::Handler* MessageTableImpl::Find(std::string_view name) const {
    // The transparent hash takes the view as it is, so no std::string is built for a lookup.
    auto it = handlers_.find(name);
    return it == handlers_.end() ? nullptr : &it->second;
}

std::string MessageArg::KindName() const {
    switch (kind_) {
        case Kind::None:
            return "none";
        case Kind::Int:
            return "int";
        case Kind::Float:
            return "float";
        case Kind::Bool:
            return "bool";
        case Kind::String:
            return "string";
        case Kind::Vector2:
            return "Vector2";
        case Kind::Vector3:
            return "Vector3";
        case Kind::Object:
            return "object";
        case Kind::Other:
            // Enums and records land here, giving the implementation's own type name.
            return other_.has_value() ? other_.type().name() : "other";
    }
    return "?";
}

}  // namespace engine
