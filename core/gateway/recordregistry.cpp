/*
 * Maps a "<unit>.<class>" name to a factory for one of the transfer record classes in kRecordTypes
 * and returns a newly created default record of that class.
 */
#include "core/gateway/baglantiu.h"
#include "core/gateway/mobilstokunit.h"

namespace vk {

namespace {

template <class R> std::unique_ptr<TransferRecord> make() {
    return std::make_unique<R>();
}

struct RecordType {
    const char* unitName;
    const char* className;
    std::unique_ptr<TransferRecord> (*create)();
};

#define VK_RECORD_TYPE(Class)                                                                      \
    { Class::kUnitName, Class::kClassName, &make<Class> }

// A class left out of this table cannot be created from its name, and an unknown name yields null.
constexpr RecordType kRecordTypes[] = {
    VK_RECORD_TYPE(TSonucBilgisi),     VK_RECORD_TYPE(TSiparisDipAyrinti),
    VK_RECORD_TYPE(TTusSonuclari),     VK_RECORD_TYPE(TAcilisEkran),
    VK_RECORD_TYPE(TAcilisEkranlar),   VK_RECORD_TYPE(TAcilisEkranlariki),
    VK_RECORD_TYPE(TMobilStok),        VK_RECORD_TYPE(TMobilStoklar),
    VK_RECORD_TYPE(TMobilSepet),       VK_RECORD_TYPE(TMobilSepetler),
    VK_RECORD_TYPE(TMobilCariBilgisi),
};

} // namespace

std::unique_ptr<TransferRecord> createRecord(QStringView typeName) {
    // Only the first dot splits: "a.b.c" gives unit "a" and class "b.c", which matches a listed
    // class only if that class name itself holds a dot.
    const qsizetype dot = typeName.indexOf(u'.');
    if (dot < 0)
        return nullptr;
    const QStringView unit = typeName.left(dot);
    const QStringView cls = typeName.mid(dot + 1);
    for (const RecordType& t : kRecordTypes) {
        if (unit == QLatin1StringView(t.unitName) && cls == QLatin1StringView(t.className))
            return t.create();
    }
    return nullptr;
}

} // namespace vk
