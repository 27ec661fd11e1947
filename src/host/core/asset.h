// Assets: shared, read-mostly records (settings, skins, pop-up settings, ...) owned by the
// world's asset store and handed out by handle. A handle keeps its asset alive.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

#include "host/core/type_name.h"

namespace duorun {

class Fields;

class Asset {
public:
    virtual ~Asset() = default;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Declares the asset's fields for loading, saving and copying.
    virtual void Reflect(Fields& fields) { (void)fields; }
    // Name under which content files refer to this type: the one it was registered under /
    // "Asset" for a type that never was.
    virtual std::string_view TypeName() const {
        std::string_view recorded = RecordedTypeName(typeid(*this));
        return recorded.empty() ? std::string_view("Asset") : recorded;
    }

private:
    std::string name_;
};

template <class T>
using AssetRef = std::shared_ptr<T>;

}  // namespace duorun
