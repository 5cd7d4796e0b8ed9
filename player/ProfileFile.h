// INI files with the semantics of the classic profile-file functions:
// sections and keys keep their order in the file, a key written for the
// first time is appended at the end of its section, a section written for
// the first time is appended at the end of the file, and section and key
// names are looked up without regard to case. Lines the reader does not
// understand (comments, text before the first section) are kept as they are.
//
// Text is UTF-8 (a byte-order mark is skipped when reading); lines end in LF
// when written, and CR LF is accepted when read. Spaces around names and
// values are not significant. A section name runs from its "[" to the last
// "]" of its line, so names that contain "]" (file names) survive a round
// trip. Line breaks inside written names and values become spaces.
//
// The whole file is held in memory; Save writes a new file and renames it
// over the old one, so a crash never leaves a half-written file behind.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class ProfileFile {
 public:
  // Reads fileName. A file that does not exist gives an empty profile and
  // no error; a file that exists but cannot be read gives an empty profile
  // and a description in *error.
  static ProfileFile Load(const QString &fileName, QString *error);
  static ProfileFile FromText(const QString &text);

  // Writes the profile to fileName atomically; false with a description in
  // *error when the file cannot be written (the old file is then untouched).
  bool Save(const QString &fileName, QString *error) const;
  QString ToText() const;

  // Value of the first key of that name in the first section of that name,
  // or defaultValue when there is none.
  QString ReadString(const QString &section, const QString &key, const QString &defaultValue) const;
  // Decimal integer value (optional sign); a missing key or a value that is
  // not such a number in 32 bits gives defaultValue.
  int ReadInteger(const QString &section, const QString &key, int defaultValue) const;
  // True for any integer other than 0; a missing or unreadable value gives
  // defaultValue.
  bool ReadBool(const QString &section, const QString &key, bool defaultValue) const;

  void WriteString(const QString &section, const QString &key, const QString &value);
  void WriteInteger(const QString &section, const QString &key, int value);
  void WriteBool(const QString &section, const QString &key, bool value);

  // Section names are compared without regard to case unless set
  // otherwise; files whose section names are file names on a file system
  // that tells case apart need Qt::CaseSensitive.
  void SetSectionNameCase(Qt::CaseSensitivity sensitivity) { m_sectionCase = sensitivity; }

  // Names of all sections, in file order.
  QStringList SectionNames() const;
  // The key lines of the first section of that name, in file order, each
  // as "key=value" (a line without "=" as it stands).
  QStringList SectionLines(const QString &section) const;

 private:
  struct Line {
    enum Kind { Section, Entry, Other } kind;
    QString name;    // section or key name
    QString value;   // entry value
    bool hasEquals;  // entry line contains "="
    QString raw;     // Other lines, written back unchanged
  };

  // Index of the first section header of that name, or -1.
  int FindSection(const QString &section) const;
  // Index of the key line inside the section that starts at sectionIndex, or -1.
  int FindEntry(int sectionIndex, const QString &key) const;
  // Index one past the last key line of that section (or its header).
  int EndOfEntries(int sectionIndex) const;
  const Line *FindValue(const QString &section, const QString &key) const;

  std::vector<Line> m_lines;
  Qt::CaseSensitivity m_sectionCase = Qt::CaseInsensitive;
};
