#include "ProfileFile.h"

#include <QFile>
#include <QSaveFile>

namespace {

bool SameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString SingleLine(QString text) {
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return text.trimmed();
}

}  // namespace

ProfileFile ProfileFile::Load(const QString &fileName, QString *error) {
  QFile file(fileName);
  if (!file.exists()) return {};
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = file.errorString();
    return {};
  }
  QByteArray bytes = file.readAll();
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  return FromText(QString::fromUtf8(bytes));
}

ProfileFile ProfileFile::FromText(const QString &text) {
  ProfileFile profile;
  bool inSection = false;
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (int i = 0; i < lines.size(); ++i) {
    QString raw = lines[i];
    if (raw.endsWith(QLatin1Char('\r'))) raw.chop(1);
    if (i == lines.size() - 1 && raw.isEmpty()) break;  // the line break that ends the last line
    const QString line = raw.trimmed();
    if (line.startsWith(QLatin1Char('['))) {
      const qsizetype close = line.lastIndexOf(QLatin1Char(']'));
      const QString name = (close > 0 ? line.mid(1, close - 1) : line.mid(1)).trimmed();
      profile.m_lines.push_back({Line::Section, name, {}, false, {}});
      inSection = true;
    } else if (!inSection || line.isEmpty() || line.startsWith(QLatin1Char(';'))) {
      profile.m_lines.push_back({Line::Other, {}, {}, false, raw});
    } else {
      const qsizetype equals = line.indexOf(QLatin1Char('='));
      if (equals < 0)
        profile.m_lines.push_back({Line::Entry, line, {}, false, {}});
      else
        profile.m_lines.push_back({Line::Entry, line.left(equals).trimmed(), line.mid(equals + 1).trimmed(), true, {}});
    }
  }
  return profile;
}

QString ProfileFile::ToText() const {
  QString text;
  for (const Line &line : m_lines) {
    switch (line.kind) {
      case Line::Section:
        text += QLatin1Char('[') + line.name + QLatin1Char(']');
        break;
      case Line::Entry:
        text += line.hasEquals ? line.name + QLatin1Char('=') + line.value : line.name;
        break;
      case Line::Other:
        text += line.raw;
        break;
    }
    text += QLatin1Char('\n');
  }
  return text;
}

bool ProfileFile::Save(const QString &fileName, QString *error) const {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(ToText().toUtf8()) < 0 || !file.commit()) {
    if (error) *error = file.errorString();
    return false;
  }
  return true;
}

int ProfileFile::FindSection(const QString &section) const {
  for (size_t i = 0; i < m_lines.size(); ++i)
    if (m_lines[i].kind == Line::Section && m_lines[i].name.compare(section, m_sectionCase) == 0)
      return static_cast<int>(i);
  return -1;
}

int ProfileFile::FindEntry(int sectionIndex, const QString &key) const {
  for (size_t i = sectionIndex + 1; i < m_lines.size() && m_lines[i].kind != Line::Section; ++i)
    if (m_lines[i].kind == Line::Entry && SameName(m_lines[i].name, key)) return static_cast<int>(i);
  return -1;
}

int ProfileFile::EndOfEntries(int sectionIndex) const {
  int end = sectionIndex + 1;
  for (size_t i = sectionIndex + 1; i < m_lines.size() && m_lines[i].kind != Line::Section; ++i)
    if (m_lines[i].kind == Line::Entry) end = static_cast<int>(i) + 1;
  return end;
}

const ProfileFile::Line *ProfileFile::FindValue(const QString &section, const QString &key) const {
  const int sectionIndex = FindSection(section);
  if (sectionIndex < 0) return nullptr;
  const int entryIndex = FindEntry(sectionIndex, key);
  return entryIndex < 0 ? nullptr : &m_lines[entryIndex];
}

QString ProfileFile::ReadString(const QString &section, const QString &key, const QString &defaultValue) const {
  const Line *line = FindValue(section, key);
  return line ? line->value : defaultValue;
}

int ProfileFile::ReadInteger(const QString &section, const QString &key, int defaultValue) const {
  const Line *line = FindValue(section, key);
  if (!line) return defaultValue;
  bool ok = false;
  const int value = line->value.toInt(&ok, 10);
  return ok ? value : defaultValue;
}

bool ProfileFile::ReadBool(const QString &section, const QString &key, bool defaultValue) const {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void ProfileFile::WriteString(const QString &section, const QString &key, const QString &value) {
  const QString sectionName = SingleLine(section);
  const QString keyName = SingleLine(key);
  const QString text = SingleLine(value);
  const int sectionIndex = FindSection(sectionName);
  if (sectionIndex < 0) {
    m_lines.push_back({Line::Section, sectionName, {}, false, {}});
    m_lines.push_back({Line::Entry, keyName, text, true, {}});
    return;
  }
  const int entryIndex = FindEntry(sectionIndex, keyName);
  if (entryIndex >= 0) {
    m_lines[entryIndex].value = text;
    m_lines[entryIndex].hasEquals = true;
    return;
  }
  m_lines.insert(m_lines.begin() + EndOfEntries(sectionIndex), {Line::Entry, keyName, text, true, {}});
}

void ProfileFile::WriteInteger(const QString &section, const QString &key, int value) {
  WriteString(section, key, QString::number(value));
}

void ProfileFile::WriteBool(const QString &section, const QString &key, bool value) {
  WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList ProfileFile::SectionNames() const {
  QStringList names;
  for (const Line &line : m_lines)
    if (line.kind == Line::Section) names << line.name;
  return names;
}

QStringList ProfileFile::SectionLines(const QString &section) const {
  QStringList lines;
  const int sectionIndex = FindSection(section);
  if (sectionIndex < 0) return lines;
  for (size_t i = sectionIndex + 1; i < m_lines.size() && m_lines[i].kind != Line::Section; ++i) {
    const Line &line = m_lines[i];
    if (line.kind == Line::Entry) lines << (line.hasEquals ? line.name + QLatin1Char('=') + line.value : line.name);
  }
  return lines;
}
