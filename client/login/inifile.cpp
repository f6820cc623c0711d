/*
 * Parses, queries, edits and writes small INI texts. decodeSettingsText turns file bytes into
 * text, and parse builds an ordered list of sections, each holding ordered key/value entries. find
 * serves contains and value, setValue edits in place or appends, and toText writes the list back
 * out. readIniFile and writeIniFile wrap these around a file, and the writer replaces it only when
 * the new content is complete.
 */
#include "login/inifile.h"

#include "core/errors.h"
#include "core/textcodec.h"

#include <QFile>
#include <QSaveFile>

namespace vk {

QString decodeSettingsText(const QByteArray& bytes) {
    QByteArray body = bytes;
    // A leading UTF-8 byte order mark is dropped so it does not end up in the first section name.
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    return decodeEightBitText(body);
}

IniFile IniFile::parse(const QString& text) {
    IniFile ini;
    Section* current = nullptr;
    // Splitting on newlines and trimming each line also removes the carriage return of Windows
    // line ends.
    for (QString line : text.split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            // A repeated header adds another section with the same name; find searches every
            // section of that name in file order.
            ini.m_sections.append(Section{line.mid(1, line.size() - 2).trimmed(), {}});
            current = &ini.m_sections.last();
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Lines with no '=', or with nothing before it, and lines before the first header are
        // skipped; a=b=c gives key a and value b=c.
        if (eq <= 0 || !current)
            continue;
        current->entries.append(Entry{line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
    }
    return ini;
}

const IniFile::Entry* IniFile::find(const QString& section, const QString& key) const {
    for (const Section& s : m_sections) {
        if (s.name.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        for (const Entry& e : s.entries) {
            if (e.key.compare(key, Qt::CaseInsensitive) == 0)
                return &e;
        }
    }
    return nullptr;
}

bool IniFile::contains(const QString& section, const QString& key) const {
    return find(section, key) != nullptr;
}

QString IniFile::value(const QString& section, const QString& key, const QString& fallback) const {
    const Entry* e = find(section, key);
    return e ? e->value : fallback;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value) {
    for (Section& s : m_sections) {
        if (s.name.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        for (Entry& e : s.entries) {
            if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
                e.value = value;
                return;
            }
        }
        // A new key goes into the first section of that name; a missing section is appended at the
        // end.
        s.entries.append(Entry{key, value});
        return;
    }
    m_sections.append(Section{section, {Entry{key, value}}});
}

QString IniFile::toText() const {
    QString out;
    for (const Section& s : m_sections) {
        // A blank line separates sections; an INI with no sections gives empty text.
        if (!out.isEmpty())
            out += u'\n';
        out += u'[' + s.name + QStringLiteral("]\n");
        for (const Entry& e : s.entries)
            out += e.key + u'=' + e.value + u'\n';
    }
    return out;
}

bool readIniFile(const QString& path, IniFile* ini) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    *ini = IniFile::parse(decodeSettingsText(f.readAll()));
    return true;
}

void writeIniFile(const QString& path, const IniFile& ini) {
    // Permissions are set before anything is written, and any failing step raises Error with the
    // path and Qt's error text; without commit the old file stays in place.
    QSaveFile f(path);
    // The file may hold a password: only its owner reads it, whatever the umask.
    if (!f.open(QIODevice::WriteOnly) ||
        !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        f.write(ini.toText().toUtf8()) < 0 || !f.commit())
        throw Error(QStringLiteral("Ayar dosyası yazılamadı (%1): %2").arg(path, f.errorString()));
}

} // namespace vk
