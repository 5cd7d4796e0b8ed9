// The lumivista program as a whole: it starts (also without FreeImage),
// and a request to stop from the system still saves its settings.
#include "SettingsModel.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

class TestProgram : public QObject {
  Q_OBJECT
 private slots:
  void startsAndSavesOnTermination_data();
  void startsAndSavesOnTermination();
};

void TestProgram::startsAndSavesOnTermination_data() {
  QTest::addColumn<bool>("hideFreeImage");
  QTest::newRow("with FreeImage") << false;
  QTest::newRow("FreeImage hidden") << true;
}

// Each row starts the built program from the test's own folder with a fresh home, stops it with
// SIGTERM and checks the settings file it leaves.
void TestProgram::startsAndSavesOnTermination() {
  QFETCH(bool, hideFreeImage);
  QTemporaryDir home;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // HOME and XDG_DATA_HOME point into the temporary folder, so the settings are written there and
  // the user's own files stay untouched.
  environment.insert("HOME", home.path());
  environment.insert("XDG_DATA_HOME", home.filePath("data"));
  // The second row points LUMIVISTA_FREEIMAGE at another library name, and the program must still
  // start and keep running.
  if (hideFreeImage) environment.insert("LUMIVISTA_FREEIMAGE", "libfreeimage-hidden.so");
  QProcess program;
  program.setProcessEnvironment(environment);
  program.setProcessChannelMode(QProcess::ForwardedChannels);
  program.start(QCoreApplication::applicationDirPath() + "/lumivista");
  QVERIFY(program.waitForStarted());
  QTest::qWait(2500);
  // Still running after 2.5 s means it neither crashed nor quit during start-up.
  QCOMPARE(program.state(), QProcess::Running);

  // QProcess reports a process killed by an unhandled SIGTERM as CrashExit. NormalExit with code 0
  // therefore shows the program caught the signal and shut down by itself.
  kill(pid_t(program.processId()), SIGTERM);
  QVERIFY(program.waitForFinished(10000));
  QCOMPARE(program.exitStatus(), QProcess::NormalExit);
  QCOMPARE(program.exitCode(), 0);
  QFile settings(home.filePath("data/Quarnel/Lumivista/lumivista.ini"));
  QVERIFY(settings.open(QIODevice::ReadOnly));
  // The settings file lands under XDG_DATA_HOME, named after the program, and the window position
  // section comes first.
  QVERIFY(settings.readAll().startsWith("[WindowPosition]\nLeft="));
}

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
