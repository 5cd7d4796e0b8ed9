#include "PlayList.h"

#include "ProfileFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <optional>

namespace {

// Each entry is stored as four keys in the section named after its file.
constexpr int KeysPerEntry = 4;

// The value of a "key=value" line: everything after the first "=".
QString LineValue(const QString &line) { return line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed(); }

std::optional<int64_t> DecimalValue(const QString &text) {
  bool ok = false;
  const int64_t value = text.toLongLong(&ok, 10);
  return ok ? std::optional<int64_t>(value) : std::nullopt;
}

// Whether the file's bytes are UTF-8 text: names in another encoding would
// not survive being read and written again.
bool IsUtf8File(const QString &fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return true;  // reading it reports the error
  QStringDecoder decoder(QStringDecoder::Utf8);
  const QString text = decoder.decode(file.readAll());
  return !decoder.hasError();
}

QString NotAnInteger(const QString &text) { return QStringLiteral("'%1' is not a valid integer value.").arg(text); }

}  // namespace

TPlayListItem &TPlayList::Add(const QString &fileName) {
  auto item = std::make_unique<TPlayListItem>();
  item->FileName = fileName;
  m_items.push_back(std::move(item));
  return *m_items.back();
}

void TPlayList::Remove(int index) {
  if (IsValidIndex(index)) m_items.erase(m_items.begin() + index);
}

void TPlayList::Insert(int index, int toPosition) {
  if (!IsValidIndex(index) || toPosition < 0 || toPosition > Count() || toPosition == index) return;
  auto item = std::move(m_items[size_t(index)]);
  m_items.erase(m_items.begin() + index);
  const int target = toPosition > index ? toPosition - 1 : toPosition;
  m_items.insert(m_items.begin() + target, std::move(item));
}

void TPlayList::Clear() {
  while (!m_items.empty()) m_items.pop_back();
}

bool TPlayList::LoadFromFile(const QString &fileName, QString *error) {
  Clear();
  if (!QFileInfo(fileName).isFile()) return false;
  QString readError;
  ProfileFile file = ProfileFile::Load(fileName, &readError);
  if (!readError.isEmpty()) {
    *error = readError;
    return true;
  }
  if (!IsUtf8File(fileName)) *error = QStringLiteral("The file is not UTF-8 text: names in it may show wrongly.");
  file.SetSectionNameCase(Qt::CaseSensitive);
  for (const QString &section : file.SectionNames()) {
    const QStringList lines = file.SectionLines(section);
    for (int group = 0; group + KeysPerEntry <= lines.size(); group += KeysPerEntry) {
      int64_t values[KeysPerEntry];
      for (int i = 0; i < KeysPerEntry; ++i) {
        const QString text = LineValue(lines[group + i]);
        const std::optional<int64_t> value = DecimalValue(text);
        // Loop and aspect ratio are 32-bit numbers; positions may be longer.
        if (!value || (i >= 2 && int32_t(*value) != *value)) {
          *error = NotAnInteger(text);
          return true;
        }
        values[i] = *value;
      }
      TPlayListItem &item = Add(section);
      item.StartPosition = values[0];
      item.EndPosition = values[1];
      item.Loop = int32_t(values[2]);
      item.AspectRatio = int32_t(values[3]);
    }
  }
  return true;
}

bool TPlayList::SaveToFile(const QString &fileName, QString *error) const {
  if (m_items.empty()) {
    QFile file(fileName);
    if (file.exists() && !file.remove()) {
      *error = file.errorString();
      return false;
    }
    return true;
  }
  ProfileFile file;
  file.SetSectionNameCase(Qt::CaseSensitive);
  for (int i = 0; i < Count(); ++i) {
    const TPlayListItem &item = Item(i);
    const QString key = QStringLiteral("Selection %1 ").arg(i);
    file.WriteString(item.FileName, key + QStringLiteral("start position"), QString::number(item.StartPosition));
    file.WriteString(item.FileName, key + QStringLiteral("end position"), QString::number(item.EndPosition));
    file.WriteInteger(item.FileName, key + QStringLiteral("loop"), item.Loop);
    file.WriteInteger(item.FileName, key + QStringLiteral("aspect ratio"), item.AspectRatio);
  }
  return file.Save(fileName, error);
}
