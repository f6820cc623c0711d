#pragma once

// Each method's parameters by name, generated from the method catalogue: arg::SepetEkle2::fiyat
// is the price parameter of SepetEkle2, with its position, direction and type. Handlers read
// and set parameters only through these, so a name the catalogue does not declare for the
// method, or a value of the wrong type, does not compile.

#include "core/gateway/methodcatalogue.h"

#include <QString>
#include <QtGlobal>

class TransferRecord;
class TSonucBilgisi;

namespace vk::server {

// The C++ value each type token of the catalogue has in a handler.
namespace argtype {
struct String {
    using Value = QString;
};
struct Int32 {
    using Value = qint32;
};
struct Int64 {
    using Value = qint64;
};
struct Double {
    using Value = double;
};
struct Boolean {
    using Value = bool;
};
struct Object {
    using Value = const TransferRecord*;
};
struct TSonucBilgisi {
    using Value = const ::TSonucBilgisi*;
};
struct Callback { // the client's reference to its callback
    using Value = QString;
};
} // namespace argtype

enum class ArgDirection { In, Out };

// One parameter of one method: where it stands and what it carries.
template <MethodId M, int Position, ArgDirection D, class Type> struct Arg {
    static constexpr MethodId method = M;
    static constexpr int position = Position;
    static constexpr ArgDirection direction = D;
    using Value = typename Type::Value;
};

namespace arg {

#define VK_ARG_POSITION(dir, type, pname) pname##_position,
#define VK_ARG_NAME(dir, type, pname)                                                              \
    inline constexpr Arg<kMethod, pname##_position, ArgDirection::dir, argtype::type> pname{};
#define VK_METHOD(name, res, ...)                                                                  \
    namespace name {                                                                               \
    inline constexpr MethodId kMethod = MethodId::name;                                            \
    enum : int { __VA_OPT__(VK_PP_MAP(VK_ARG_POSITION, __VA_ARGS__)) kParameterCount };            \
    __VA_OPT__(VK_PP_MAP(VK_ARG_NAME, __VA_ARGS__))                                                \
    }
#include "core/gateway/servermethods.def"
#undef VK_METHOD
#undef VK_ARG_NAME
#undef VK_ARG_POSITION

} // namespace arg

} // namespace vk::server
