// The selection list's model: its rows follow every change to the entries
// (checked by Qt's model tester as well as by the texts), a cell edit
// changes its entry, and edits the entry cannot hold are refused.
#include "SelectionListModel.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestSelectionModel : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void rowsFollowTheEntries();
  void cellEditsReachTheEntry_data();
  void cellEditsReachTheEntry();
  void missingFilesAreGreyedAndKept();

 private:
  // Appends an entry for name (in the temporary folder) starting at start.
  void Add(SelectionListModel &model, const QString &name, int64_t start, int64_t end = 4000);
  // For each row "name start | entry's name start": view and entry side by side.
  static QStringList Rows(const SelectionListModel &model);

  // Held through a pointer so init can replace it. The old folder goes away when its QTemporaryDir
  // is destroyed.
  std::unique_ptr<QTemporaryDir> m_dir;
};

// Qt Test calls init before each test function, so every test gets a new folder holding empty
// a.mp4, b.mp4 and c.mp4. gone.mp4 is never created.
void TestSelectionModel::init() {
  m_dir = std::make_unique<QTemporaryDir>();
  for (const char *name : {"a.mp4", "b.mp4", "c.mp4"}) {
    QFile file(m_dir->filePath(QLatin1String(name)));
    QVERIFY(file.open(QIODevice::WriteOnly));
  }
}

// Only the file name, start and end are set, and every other field keeps TPlayListItem's default.
void TestSelectionModel::Add(SelectionListModel &model, const QString &name, int64_t start, int64_t end) {
  TPlayListItem item;
  item.FileName = m_dir->filePath(name);
  item.StartPosition = start;
  item.EndPosition = end;
  model.Append(item);
}

// Sets the display texts of the name and start columns beside the entry's bare file name and raw
// start, so one string checks both the model and the list.
QStringList TestSelectionModel::Rows(const SelectionListModel &model) {
  QStringList rows;
  for (int row = 0; row < model.rowCount(); ++row) {
    const auto cell = [&](int column) { return model.index(row, column).data().toString(); };
    const TPlayListItem &entry = model.List().Item(row);
    rows << QStringLiteral("%1 %2 | %3 %4")
                .arg(cell(SelectionListModel::FileNameColumn), cell(SelectionListModel::StartColumn),
                     QFileInfo(entry.FileName).fileName())
                .arg(entry.StartPosition);
  }
  return rows;
}

void TestSelectionModel::rowsFollowTheEntries() {
  SelectionListModel model(nullptr);
  // The tester watches every change signal the model emits and fails the test on any
  // inconsistency.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
  Add(model, QStringLiteral("a.mp4"), 0);
  Add(model, QStringLiteral("b.mp4"), 1000);
  Add(model, QStringLiteral("c.mp4"), 2000);
  QCOMPARE(model.List().Count(), 3);
  // The name column shows only the file name of an existing file, and a start of 1000 shows as
  // 00:00:01.00.
  QCOMPARE(Rows(model), (QStringList{"a.mp4 00:00:00.00 | a.mp4 0", "b.mp4 00:00:01.00 | b.mp4 1000",
                                     "c.mp4 00:00:02.00 | c.mp4 2000"}));

  // A moved row keeps its persistent index (the editors on it go along),
  // as the entry goes along in the list.
  const QPersistentModelIndex first = model.index(0, SelectionListModel::LoopColumn);
  // The target is the row before which the moved row lands: from [a, b, c], Move(0, 3) gives [b,
  // c, a], and Move(2, 0) restores the order.
  QVERIFY(model.Move(0, 3));
  QCOMPARE(first.row(), 2);
  QCOMPARE(Rows(model).join(QLatin1Char(';')), QStringLiteral("b.mp4 00:00:01.00 | b.mp4 1000;"
                                                              "c.mp4 00:00:02.00 | c.mp4 2000;"
                                                              "a.mp4 00:00:00.00 | a.mp4 0"));
  QVERIFY(model.Move(2, 0));
  QCOMPARE(first.row(), 0);
  // Moves that leave a row where it is, or leave the list, change nothing.
  for (const auto &[from, to] : {std::pair{1, 1}, std::pair{1, 2}, std::pair{-1, 0}, std::pair{0, 4}, std::pair{3, 0}})
    QVERIFY2(!model.Move(from, to), qPrintable(QStringLiteral("%1 -> %2").arg(from).arg(to)));
  // Tracing the refused pairs: (1, 1) and (1, 2) would leave row 1 where it is, -1 and 3 are no
  // rows of three, and 4 is past the end. So a is still first.
  QCOMPARE(Rows(model).first(), QStringLiteral("a.mp4 00:00:00.00 | a.mp4 0"));

  QVERIFY(model.removeRows(1, 1));
  // With two rows left, rows 1 and 2 do not both exist, so nothing is removed.
  QVERIFY(!model.removeRows(1, 2));
  QCOMPARE(Rows(model), (QStringList{"a.mp4 00:00:00.00 | a.mp4 0", "c.mp4 00:00:02.00 | c.mp4 2000"}));

  // Loading replaces rows and entries; a file that stops half-way keeps
  // what was read before the fault and says so.
  const QString vpl = m_dir->filePath(QStringLiteral("list.vpl"));
  QString error;
  QVERIFY(model.List().SaveToFile(vpl, &error));
  // This extra row must vanish, since Load replaces the list rather than adding to it.
  Add(model, QStringLiteral("b.mp4"), 1000);
  QVERIFY(model.Load(vpl, &error));
  QVERIFY(error.isEmpty());
  QCOMPARE(Rows(model), (QStringList{"a.mp4 00:00:00.00 | a.mp4 0", "c.mp4 00:00:02.00 | c.mp4 2000"}));
  QFile file(vpl);
  QVERIFY(file.open(QIODevice::Append));
  // The appended section holds two groups of four values, and the second group's first value is
  // not an integer.
  file.write(QStringLiteral("[%1]\na=1\nb=2\nc=0\nd=0\na=x\nb=2\nc=0\nd=0\n")
                 .arg(m_dir->filePath(QStringLiteral("b.mp4")))
                 .toUtf8());
  file.close();
  QVERIFY(model.Load(vpl, &error));
  // Load still returns true, sets the error and keeps what came before the fault. The first group
  // becomes a third entry whose start of 1 shows as 00:00:00.00.
  QCOMPARE(error, QStringLiteral("'x' is not a valid integer value."));
  QCOMPARE(model.rowCount(), 3);
  QCOMPARE(Rows(model).last(), QStringLiteral("b.mp4 00:00:00.00 | b.mp4 1"));

  // Clear empties the rows and the list alike.
  model.Clear();
  QCOMPARE(model.rowCount(), 0);
  QCOMPARE(model.List().Count(), 0);
}

void TestSelectionModel::cellEditsReachTheEntry_data() {
  QTest::addColumn<int>("column");
  QTest::addColumn<QVariant>("value");
  QTest::addColumn<bool>("accepted");
  QTest::addColumn<QString>("entry");  // loop/aspect afterwards
  QTest::addColumn<QString>("text");   // the cell afterwards

  using C = SelectionListModel;
  // Each row edits one cell of an entry with loop 1 and aspect 2. entry then reads
  // Loop/AspectRatio and text reads the cell's display text.
  QTest::newRow("loop") << int(C::LoopColumn) << QVariant(3) << true << "3/2"
                        << "3";
  QTest::newRow("loop as text") << int(C::LoopColumn) << QVariant("12") << true << "12/2"
                                << "12";
  QTest::newRow("loop not a number") << int(C::LoopColumn) << QVariant("x") << false << "1/2"
                                     << "1";
  // 1 << 31 is 2147483648, one past the largest int, so the edit is refused and the loop stays 1.
  QTest::newRow("loop beyond 32 bits") << int(C::LoopColumn) << QVariant(qlonglong(1) << 31) << false << "1/2"
                                       << "1";
  // Aspect accepts 0 to 7: 0 shows as Default and the others as a ratio.
  QTest::newRow("aspect default") << int(C::AspectColumn) << QVariant(0) << true << "1/0"
                                  << "Default";
  QTest::newRow("aspect 16:9") << int(C::AspectColumn) << QVariant(5) << true << "1/5"
                               << "16 : 9";
  QTest::newRow("aspect last shape") << int(C::AspectColumn) << QVariant(7) << true << "1/7"
                                     << "185 : 100";
  // 8 and -1 fall outside 0 to 7, so the entry keeps 2, shown as 4 : 3.
  QTest::newRow("aspect past the menu") << int(C::AspectColumn) << QVariant(8) << false << "1/2"
                                        << "4 : 3";
  QTest::newRow("aspect negative") << int(C::AspectColumn) << QVariant(-1) << false << "1/2"
                                   << "4 : 3";
  // Start and name cells refuse any edit.
  QTest::newRow("start is not edited") << int(C::StartColumn) << QVariant(5) << false << "1/2"
                                       << "00:00:01.00";
  QTest::newRow("name is not edited") << int(C::FileNameColumn) << QVariant("b.mp4") << false << "1/2"
                                      << "a.mp4";
}

void TestSelectionModel::cellEditsReachTheEntry() {
  QFETCH(int, column);
  QFETCH(QVariant, value);
  QFETCH(bool, accepted);
  QFETCH(QString, entry);
  QFETCH(QString, text);
  SelectionListModel model(nullptr);
  TPlayListItem item;
  item.FileName = m_dir->filePath(QStringLiteral("a.mp4"));
  item.StartPosition = 1000;
  item.EndPosition = 2000;
  item.Loop = 1;
  item.AspectRatio = 2;
  model.Append(item);
  QCOMPARE(model.index(0, SelectionListModel::AspectColumn).data().toString(), QStringLiteral("4 : 3"));
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

  QCOMPARE(model.setData(model.index(0, column), value), accepted);
  // An accepted edit emits dataChanged once, and a refused one emits nothing.
  QCOMPARE(changed.size(), accepted ? 1 : 0);
  const TPlayListItem &after = model.List().Item(0);
  QCOMPARE(QStringLiteral("%1/%2").arg(after.Loop).arg(after.AspectRatio), entry);
  QCOMPARE(model.index(0, column).data().toString(), text);
  // No edit touches the start.
  QCOMPARE(after.StartPosition, 1000);
  // Only a cell's own value is an edit; other roles and rows are refused.
  QVERIFY(!model.setData(model.index(0, column), value, Qt::DisplayRole));
  QVERIFY(!model.setData(model.index(1, column), value));
}

void TestSelectionModel::missingFilesAreGreyedAndKept() {
  QStringList asked;
  // The model asks this callback for a file's icon, and recording the names shows how often it is
  // asked.
  SelectionListModel model([&asked](const QString &name) {
    asked << QFileInfo(name).fileName();
    return QIcon();
  });
  Add(model, QStringLiteral("a.mp4"), 0);
  Add(model, QStringLiteral("gone.mp4"), 0);
  Add(model, QStringLiteral("gone.mp4"), 500);
  const auto cell = [&model](int row, int column, int role) { return model.index(row, column).data(role); };
  // An existing file's tooltip is its full path, and its loop cell has no foreground colour.
  QCOMPARE(cell(0, 0, Qt::ToolTipRole).toString(), m_dir->filePath(QStringLiteral("a.mp4")));
  QVERIFY(!cell(0, SelectionListModel::LoopColumn, Qt::ForegroundRole).isValid());
  // A missing file's tooltip starts with "Not available: ", and its cells get a foreground colour.
  QCOMPARE(cell(1, 0, Qt::ToolTipRole).toString(),
           QStringLiteral("Not available: ") + m_dir->filePath(QStringLiteral("gone.mp4")));
  QVERIFY(cell(2, SelectionListModel::LoopColumn, Qt::ForegroundRole).isValid());
  // For a missing file the name cell shows the full path, not the bare name shown for a.mp4.
  QCOMPARE(cell(1, 0, Qt::DisplayRole).toString(), m_dir->filePath(QStringLiteral("gone.mp4")));
  // Painting asks again and again; the desktop is asked once per name.
  for (int i = 0; i < 3; ++i) cell(2, 0, Qt::DecorationRole);
  // Row 2 shares its name with row 1, so its three requests add nothing once gone.mp4 has been
  // asked for.
  QCOMPARE(asked, (QStringList{"a.mp4", "gone.mp4"}));
  // Entries for missing files stay in the list.
  QCOMPARE(model.List().Count(), 3);
}

QTEST_MAIN(TestSelectionModel)
#include "tst_selectionmodel.moc"
