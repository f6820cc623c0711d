/*
 * Expands servermethods.def into one parameter array per method and into kMethods, whose order
 * matches MethodId because both come from the same list; lookups index that table by id or scan it
 * by name.
 */
#include "core/gateway/methodcatalogue.h"

#include "core/gateway/wiretraits.h"

#include <iterator>

namespace vk {

namespace {

// The direction token picks the out flag through the two macros below, and the type token picks
// the wire type and record class from wire::T_<type>.
#define VK_SPEC_PARAM(dir, type, pname)                                                            \
    ParamSpec {                                                                                    \
#pname, wire::T_##type::kType, VK_SPEC_IS_OUT_##dir, wire::T_##type::kRecord               \
    }
#define VK_SPEC_IS_OUT_In false
#define VK_SPEC_IS_OUT_Out true

// Each method's parameters, with one empty entry at the end so that no array is empty.
#define VK_METHOD(name, res, ...)                                                                  \
    constexpr ParamSpec kParams_##name[] = {                                                       \
        __VA_OPT__(VK_PP_MAP_LIST(VK_SPEC_PARAM, __VA_ARGS__), ) ParamSpec{}};
#include "core/gateway/servermethods.def"
#undef VK_METHOD

// Each span leaves out the trailing empty entry, so a method without parameters gets a span of
// length 0.
constexpr MethodSpec kMethods[] = {
#define VK_METHOD(name, res, ...)                                                                  \
    MethodSpec{MethodId::name, #name, wire::R_##res::kType, wire::R_##res::kRecord,                \
               std::span<const ParamSpec>(kParams_##name, std::size(kParams_##name) - 1)},
#include "core/gateway/servermethods.def"
#undef VK_METHOD
};

static_assert(std::size(kMethods) == kMethodCount);

} // namespace

const char* wireTypeName(WireType t) {
    switch (t) {
    case WireType::Void:
        return "sonuç yok";
    case WireType::String:
        return "metin";
    case WireType::Int32:
        return "32 bitlik tamsayı";
    case WireType::Int64:
        return "64 bitlik tamsayı";
    case WireType::Double:
        return "sayı";
    case WireType::Boolean:
        return "mantıksal değer";
    case WireType::Record:
        return "kayıt";
    case WireType::Object:
        return "nesne";
    case WireType::Callback:
        return "geri çağırma";
    case WireType::Table:
        return "tablo";
    case WireType::DataPacket:
        return "veri paketi";
    case WireType::Stream:
        return "bayt dizisi";
    case WireType::JsonArray:
        return "JSON dizisi";
    }
    // Reached only for a value outside the named enumerators.
    return "?";
}

int MethodSpec::inputCount() const {
    int n = 0;
    for (const ParamSpec& p : params)
        n += p.out ? 0 : 1;
    return n;
}

// Out-parameters plus one for a result: 3 parameters of which 2 are inputs, with a non-Void
// result, give 3 - 2 + 1 = 2.
int MethodSpec::outputCount() const {
    return static_cast<int>(params.size()) - inputCount() + (hasResult() ? 1 : 0);
}

std::span<const MethodSpec> methodCatalogue() {
    return kMethods;
}

// The id must be a real method, not Count, since the table is indexed without a range check.
const MethodSpec& methodSpec(MethodId id) {
    return kMethods[static_cast<int>(id)];
}

// Linear scan against each Latin-1 name; the first match wins.
const MethodSpec* findMethod(QStringView name) {
    for (const MethodSpec& m : kMethods) {
        if (name == QLatin1StringView(m.name))
            return &m;
    }
    return nullptr;
}

} // namespace vk
