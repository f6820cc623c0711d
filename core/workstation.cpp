/*
 * Collects the workstation facts the login record carries. LinuxPlatform reads them from sysfs
 * under its root folder, from libudev through an injectable lookup, from the passwd database and
 * environment, and from getaddrinfo and getifaddrs. workstationPlatform returns a platform set by
 * setWorkstationPlatform, or else a system platform created once on first use. The global Get*
 * functions build on it; GetMachineId prefers the disk serial, falls back to the hardware address,
 * removes spaces and then applies the deployment aliases.
 */
#include "core/workstation.h"

#include "core/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <algorithm>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <libudev.h>
#include <net/if.h>
#include <netdb.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vk {

namespace {

// A file that cannot be opened gives no value, so a missing attribute differs from an empty one.
std::optional<QByteArray> readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

// Attribute text trimmed of its newline; empty when the file cannot be read.
QString readText(const QString& path) {
    const auto bytes = readFile(path);
    return bytes ? QString::fromLatin1(*bytes).trimmed() : QString();
}

// Block devices that are never a physical disk.
bool isVirtualBlockDevice(const QString& name) {
    // Matched as name prefixes, so "loop0", "dm-1" and "sr0" are all skipped.
    static const char* const prefixes[] = {"loop", "ram", "zram", "dm-",      "md",
                                           "sr",   "fd",  "nbd",  "mtdblock", "nullb"};
    return std::any_of(std::begin(prefixes), std::end(prefixes),
                       [&](const char* p) { return name.startsWith(QLatin1StringView(p)); });
}

// Accepts only six colon-separated groups of exactly two hex digits: "00:1a:2b:3c:4d:5e\n" gives
// six bytes, while "0:1a:2b:3c:4d:5e" gives none.
std::optional<QByteArray> parseHardwareAddress(const QString& text) {
    const QStringList parts = text.trimmed().split(u':');
    if (parts.size() != 6)
        return std::nullopt;
    QByteArray out;
    for (const QString& p : parts) {
        bool ok = false;
        const uint b = p.toUInt(&ok, 16);
        if (!ok || p.size() != 2 || b > 255)
            return std::nullopt;
        out.append(char(b));
    }
    return out;
}

class LinuxPlatform final : public WorkstationPlatform {
public:
    LinuxPlatform(QString root, UdevSerial serials)
        : m_root(std::move(root)), m_udevSerial(std::move(serials)) {}

    // A disk counts as physical when it has a device link, is not virtual by name and is not
    // marked removable. The list is sorted by name, so with nvme0n1 and sda both present the
    // serial comes from nvme0n1. A missing sys/block raises an error; no qualifying disk gives an
    // empty string.
    QString diskSerial() override {
        const QDir block(at(QStringLiteral("sys/block")));
        if (!block.exists())
            throw Error(QStringLiteral("Diskler sorgulanamadı"));
        QStringList disks;
        for (const QString& name :
             block.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
            const QString dev = block.filePath(name);
            if (isVirtualBlockDevice(name) || !QFileInfo::exists(dev + QStringLiteral("/device")))
                continue;
            if (readText(dev + QStringLiteral("/removable")) == u"1")
                continue;
            disks.append(name);
        }
        if (disks.isEmpty())
            return {};
        return serialOf(block.filePath(disks.first()), disks.first()).toUpper();
    }

    QList<std::optional<QByteArray>> adapterAddresses() override {
        struct Adapter {
            bool physical;
            int index;
            QString path;
        };
        QList<Adapter> adapters;
        const QDir net(at(QStringLiteral("sys/class/net")));
        for (const QString& name :
             net.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
            const QString dir = net.filePath(name);
            if (readText(dir + QStringLiteral("/type")) != u"1") // Ethernet-like hardware only
                continue;
            // An adapter counts as physical when it has a device link; an unreadable ifindex reads
            // as 0.
            adapters.append({QFileInfo::exists(dir + QStringLiteral("/device")),
                             readText(dir + QStringLiteral("/ifindex")).toInt(), dir});
        }
        // Physical adapters come first, then each group is ordered by interface index.
        std::sort(adapters.begin(), adapters.end(), [](const Adapter& a, const Adapter& b) {
            return a.physical != b.physical ? a.physical : a.index < b.index;
        });
        QList<std::optional<QByteArray>> out;
        for (const Adapter& a : adapters) {
            const auto text = readFile(a.path + QStringLiteral("/address"));
            // An unreadable or malformed address keeps its place in the list as no value.
            out.append(text ? parseHardwareAddress(QString::fromLatin1(*text)) : std::nullopt);
        }
        return out;
    }

    QString computerName() override {
        QString name = QSysInfo::machineHostName();
        const qsizetype dot = name.indexOf(u'.');
        // The short host name before the first dot; a name starting with a dot is kept whole.
        return dot > 0 ? name.left(dot) : name;
    }

    QString userName() override {
        // The effective user's passwd name comes first, then USER, then LOGNAME.
        if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name)
            return QString::fromLocal8Bit(pw->pw_name);
        const QString user = qEnvironmentVariable("USER");
        return user.isEmpty() ? qEnvironmentVariable("LOGNAME") : user;
    }

    QString hostName() override { return QSysInfo::machineHostName(); }

    QStringList resolveIpv4(const QString& host) override {
        QStringList out;
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* list = nullptr;
        // An empty host or a resolver failure gives an empty list; the list is freed only when
        // getaddrinfo succeeded.
        if (host.isEmpty() ||
            ::getaddrinfo(host.toLocal8Bit().constData(), nullptr, &hints, &list) != 0)
            return out;
        for (const addrinfo* ai = list; ai; ai = ai->ai_next) {
            char text[INET_ADDRSTRLEN];
            const auto* sin = reinterpret_cast<const sockaddr_in*>(ai->ai_addr);
            if (::inet_ntop(AF_INET, &sin->sin_addr, text, sizeof text)) {
                const QString a = QString::fromLatin1(text);
                // The resolver may list one address several times; only its first appearance is
                // kept.
                if (!out.contains(a))
                    out.append(a);
            }
        }
        ::freeaddrinfo(list);
        return out;
    }

    QStringList interfaceIpv4() override {
        QStringList out;
        ifaddrs* list = nullptr;
        if (::getifaddrs(&list) != 0)
            return out;
        for (const ifaddrs* i = list; i; i = i->ifa_next) {
            // Entries without an address, entries that are not IPv4, and interfaces that are down
            // or loopback are skipped.
            if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP) ||
                (i->ifa_flags & IFF_LOOPBACK))
                continue;
            char text[INET_ADDRSTRLEN];
            const auto* sin = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
            if (::inet_ntop(AF_INET, &sin->sin_addr, text, sizeof text))
                out.append(QString::fromLatin1(text));
        }
        ::freeifaddrs(list);
        return out;
    }

private:
    // Every sysfs path is resolved under m_root, so a fixture tree can stand in for /.
    QString at(const QString& relative) const { return QDir(m_root).filePath(relative); }

    // The serial from the first source that reports one: the device's own attribute, the
    // virtio attribute, udev, then the SCSI unit serial number page.
    QString serialOf(const QString& dev, const QString& name) const {
        for (const QString& file :
             {dev + QStringLiteral("/device/serial"), dev + QStringLiteral("/serial")}) {
            // A file holding only whitespace counts as no serial.
            if (const auto bytes = readFile(file); bytes && !bytes->trimmed().isEmpty())
                return QString::fromLatin1(bytes->trimmed());
        }
        if (m_udevSerial) {
            const QString serial = m_udevSerial(name).trimmed();
            if (!serial.isEmpty())
                return serial;
        }
        // The page's first four bytes are its header; the serial text follows them.
        if (const auto page = readFile(dev + QStringLiteral("/device/vpd_pg80"));
            page && page->size() > 4)
            return QString::fromLatin1(page->mid(4)).trimmed();
        return {};
    }

    QString m_root;
    UdevSerial m_udevSerial;
};

// The installed override, not owned; null means the system platform.
WorkstationPlatform* g_platform = nullptr;

} // namespace

QString udevSerial(const QString& blockDevice) {
    udev* context = udev_new();
    if (!context)
        return {};
    QString serial;
    // Empty when udev cannot start, the device is unknown or it has no ID_SERIAL_SHORT; each
    // handle that was created is released before returning.
    if (udev_device* device = udev_device_new_from_subsystem_sysname(
            context, "block", blockDevice.toLatin1().constData())) {
        if (const char* value = udev_device_get_property_value(device, "ID_SERIAL_SHORT"))
            serial = QString::fromLatin1(value);
        udev_device_unref(device);
    }
    udev_unref(context);
    return serial;
}

std::unique_ptr<WorkstationPlatform> createLinuxPlatform(const QString& root, UdevSerial serials) {
    return std::make_unique<LinuxPlatform>(root, std::move(serials));
}

WorkstationPlatform& workstationPlatform() {
    if (g_platform)
        return *g_platform;
    // Created on first use with root "/" and the libudev lookup, and kept for the run.
    static const std::unique_ptr<WorkstationPlatform> system = createLinuxPlatform();
    return *system;
}

WorkstationPlatform* setWorkstationPlatform(WorkstationPlatform* platform) {
    WorkstationPlatform* previous = g_platform;
    g_platform = platform;
    return previous;
}

} // namespace vk

QString GetDiskSerial() {
    try {
        return vk::workstationPlatform().diskSerial().toUpper();
    } catch (const std::exception&) {
        return {};
    }
}

QString GetMacAddress() {
    static const QString kZero = QStringLiteral("00-00-00-00-00-00");
    QString text;
    // Walks adapters in order and stops once text differs from the zero address. [zero, valid]
    // gives the valid one, while an unreadable first adapter leaves text empty and stops the loop
    // at once.
    for (const std::optional<QByteArray>& address : vk::workstationPlatform().adapterAddresses()) {
        if (address && address->size() >= 6)
            text = QString::fromLatin1(address->left(6).toHex('-').toUpper());
        if (text != kZero)
            break;
    }
    return text;
}

QString GetMachineId() {
    QString id = GetDiskSerial().trimmed();
    if (id.isEmpty())
        id = GetMacAddress().trimmed();
    id.remove(u' ');
    // An alias replaces the identifier only on an exact whole match after spaces are removed; the
    // first matching entry wins.
    for (const vk::MachineIdAlias& alias : vk::machineIdAliases()) {
        if (id == QLatin1StringView(alias.serial))
            return QString::fromLatin1(alias.replacement);
    }
    return id;
}

QString GetWorkstationName() {
    return vk::workstationPlatform().computerName().left(15);
}

QString GetWorkstationUser() {
    return vk::workstationPlatform().userName().left(15);
}

QString GetLocalIp() {
    vk::WorkstationPlatform& p = vk::workstationPlatform();
    // Order of choice: the first resolved address outside 127.x, else the first address of an
    // interface that is up, else the first resolved address or 127.0.0.1.
    const QStringList resolved = p.resolveIpv4(p.hostName());
    // Debian maps the host name to a loopback address; the workstation's own address is wanted.
    for (const QString& a : resolved) {
        if (!a.startsWith(u"127."))
            return a;
    }
    const QStringList own = p.interfaceIpv4();
    if (!own.isEmpty())
        return own.first();
    return resolved.isEmpty() ? QStringLiteral("127.0.0.1") : resolved.first();
}
