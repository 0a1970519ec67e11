/*
 * Shows one Qt window that works in one of two ways, chosen in its constructor. In the interactive
 * way a repeating timer looks up the published windows and keeps their handles and process ids,
 * which the status labels show and the close buttons pass to the process ender. In the automatic
 * way the form is hidden and two single-shot timers start the program and then quit the
 * application. RunCockpitStarter makes the application before the window, since widgets need it,
 * and runs the event loop on which the timers depend.
 */
#include "tools/starter/StarterWindow.h"
#include "tools/starter/ProcessEnder.h"
#include "tools/starter/StarterOptions.h"

#include "platform/core/Process.h"

#include "platform/ui/WindowPublication.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <QToolButton>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kStarterRefreshMs = 500;

QFrame* StarterLine(QWidget* parent, const char* name)
{
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// The constructor does the mode's whole setup; afterwards everything happens in timer and button
// handlers on the GUI thread. The process ids and window handles are rewritten together by
// refreshInfo and are 0 while no matching window is known.
class MainWindow : public QMainWindow {
public:
    MainWindow(const std::vector<std::string>& arguments, const std::string& ownFolder, const std::string& root)
    {
        // Comes first because the code below uses the folder field and the central widget that it
        // creates.
        BuildForm();
        setWindowTitle("CockpitStarter");
        m_folder = QString::fromStdString(FindStarterProgramFolder(ownFolder, root));
        m_bridgeheadDir->setText(QDir::toNativeSeparators(m_folder));

        if (IsStarterInteractive(arguments)) {
            // The delay options are not read in this mode. Until the first tick after 500 ms, or a
            // click on the refresh button, both labels keep their initial text and both process
            // ids are 0.
            QObject::connect(&m_timer, &QTimer::timeout, this, [this] { refreshInfo(); });
            m_timer.start(kStarterRefreshMs);
            return;
        }
        // Only the form is hidden; the window itself is still shown by RunCockpitStarter, as an
        // empty frame.
        centralWidget()->hide();
        const StarterLaunch launch = ParseStarterArguments(arguments);
        m_programPath = m_folder + QDir::separator() + (launch.viewer ? kStarterViewerProgram : kStarterCockpitProgram);
        // The folder search looked for the control-center program only, so this also covers a
        // viewer entry that is absent beside it.
        if (!QFileInfo::exists(m_programPath)) {
            QMessageBox::warning(this, "Cockpit.exe not found",
                                 "Could not find Cockpit.exe (path: \"" + m_programPath + "\")");
            // The constructor runs before exec(), and a direct quit() would have no effect there.
            // The zero timer delivers the quit once the event loop runs.
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            return;
        }
        // The list begins with the starter's own path, so the program receives that path as its
        // first argument, followed by the rest, "/mode:start" included.
        for (const std::string& argument : launch.handOn)
            m_handOn << QString::fromStdString(argument);
        // Precise timers: Qt lets a coarse one (its choice from two seconds on) fire up to 5 %
        // early, which would start the program before its delay.
        QTimer::singleShot(launch.startDelayMs, Qt::PreciseTimer, this, [this] { onCockpitStartTimeout(); });
        // Parsing keeps this delay at or above the start delay. When both are 3000 ms, the start
        // timer was set first and so is not due later than this one. Quitting does not end the
        // program, which was started detached.
        QTimer::singleShot(launch.closeDelayMs, Qt::PreciseTimer, this, [this] { onCloseTimeout(); });
    }

private:
    // Grid positions are row, column, row span, column span, counted here from 1: a line at 3, 1,
    // 1, 5 fills row 3 over columns 1 to 5. The object names are independent of the shown texts.
    void BuildForm()
    {
        resize(368, 263);
        auto* central = new QWidget(this);
        central->setObjectName("centralWidget");
        auto* grid = new QGridLayout(central);
        auto* label = new QLabel("Bridgehead Install Dir:", central);
        label->setObjectName("label");
        grid->addWidget(label, 1, 1);
        // Made without a parent; addLayout below hands it to the grid, which then owns it.
        auto* row = new QHBoxLayout();
        row->setObjectName("horizontalLayout");
        m_bridgeheadDir = new QLineEdit(central);
        m_bridgeheadDir->setObjectName("bridgeheadDir");
        auto* choose = new QToolButton(central);
        choose->setObjectName("chooseBridgeheadDirectoryButton");
        choose->setText("...");
        row->addWidget(m_bridgeheadDir);
        row->addWidget(choose);
        grid->addLayout(row, 1, 2, 1, 2);
        auto* refresh = Button(central, "refreshButton", "Refresh Info");
        grid->addWidget(refresh, 2, 1);
        grid->addWidget(StarterLine(central, "line_2"), 3, 1, 1, 5);
        auto* startBridgehead = Button(central, "startBridgeheadButton", "Start Bridgehead");
        auto* closeBridgehead = Button(central, "closeBridgeheadButton", "Close Bridgehead");
        grid->addWidget(startBridgehead, 4, 1);
        grid->addWidget(closeBridgehead, 4, 2);
        grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 4, 3);
        m_cmdArgsBridgehead = Edit(central, "cmdArgsBridgehead", "", "/mode:size 50,50 640x480 ...");
        grid->addWidget(m_cmdArgsBridgehead, 5, 1, 1, 5);
        m_statusBridgehead = new QLabel("the status", central);
        m_statusBridgehead->setObjectName("statusBridgehead");
        grid->addWidget(m_statusBridgehead, 6, 1, 1, 5);
        grid->addWidget(StarterLine(central, "line"), 7, 1, 1, 5);
        auto* startViewer = Button(central, "startViewerButton", "Start VIEWER");
        auto* closeViewer = Button(central, "closeViewerButton", "Close VIEWER");
        grid->addWidget(startViewer, 8, 1);
        grid->addWidget(closeViewer, 8, 2);
        grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 8, 3);
        m_cmdArgsViewer =
            Edit(central, "cmdArgsViewer", "/mode:start 100,250 300x200", "/mode:start 100,250 300x200 ...");
        grid->addWidget(m_cmdArgsViewer, 9, 1, 1, 5);
        m_statusViewer = new QLabel("the status", central);
        m_statusViewer->setObjectName("statusViewer");
        grid->addWidget(m_statusViewer, 10, 1, 1, 5);
        setCentralWidget(central);

        QObject::connect(refresh, &QPushButton::clicked, this, [this] { refreshInfo(); });
        // The argument line is read at the click, so edits made since the last start count.
        QObject::connect(startBridgehead, &QPushButton::clicked, this, [this] {
            Start(kStarterCockpitProgram, m_cmdArgsBridgehead->text(), "Failed to start Cockpit with ");
        });
        QObject::connect(startViewer, &QPushButton::clicked, this, [this] {
            Start(kStarterViewerProgram, m_cmdArgsViewer->text(), "Failed to start Cockpit Viewer with ");
        });
        // Uses the process id of the latest refresh and returns at once. With no window found the
        // id is 0 and End does nothing.
        QObject::connect(closeBridgehead, &QPushButton::clicked, this, [this] { m_ender.End(m_cockpitPid); });
        QObject::connect(closeViewer, &QPushButton::clicked, this, [this] { m_ender.End(m_viewerPid); });
        QObject::connect(choose, &QToolButton::clicked, this, [this] { ChooseFolder(); });
    }
    static QPushButton* Button(QWidget* parent, const char* name, const char* text)
    {
        auto* button = new QPushButton(text, parent);
        button->setObjectName(name);
        return button;
    }
    static QLineEdit* Edit(QWidget* parent, const char* name, const char* text, const char* placeholder)
    {
        auto* edit = new QLineEdit(text, parent);
        edit->setObjectName(name);
        edit->setPlaceholderText(placeholder);
        return edit;
    }

    void onCloseTimeout() { QCoreApplication::quit(); }
    // Runs in the program folder as working directory and passes the arguments as a list, so one
    // containing blanks stays a single argument.
    void onCockpitStartTimeout()
    {
        QStringList arguments = m_handOn;
        QProcess::startDetached(m_programPath, arguments, m_folder);  // a failure is not reported
    }
    // Takes the folder from the edit field, so a typed folder counts without the file dialog.
    // Unlike the automatic start, it does not pass the starter's own path and sets no working
    // directory.
    void Start(const char* program, const QString& arguments, const char* failure)
    {
        const QString command = m_bridgeheadDir->text() + QDir::separator() + program + " " + arguments;
        // With the folder "/opt/ctrl" and the arguments "/mode:size 50,50", the split gives
        // "/opt/ctrl/cockpit", "/mode:size" and "50,50". The first part becomes the program path
        // and the other two its arguments. Double quotes in the argument line keep blanks inside
        // one argument.
        QStringList parts = QProcess::splitCommand(command);
        const QString path = parts.isEmpty() ? QString() : parts.takeFirst();
        if (path.isEmpty() || !QProcess::startDetached(path, parts))
            QMessageBox::warning(this, "Error", QString(failure) + "\"" + command + "\"");
    }
    void ChooseFolder()
    {
        const QString file =
            QFileDialog::getOpenFileName(this, "Choose Cockpit.exe", QString(), kStarterCockpitProgram);
        // A cancelled dialog returns an empty name and leaves the folder as it was.
        if (file.isEmpty())
            return;
        m_folder = QDir::toNativeSeparators(QFileInfo(file).absolutePath());
        m_bridgeheadDir->setText(m_folder);
    }
    void refreshInfo()
    {
        // Cleared before each lookup, so a program whose window has gone shows 0 and its close
        // button has no target.
        m_cockpitWindow = m_viewerWindow = 0;
        m_cockpitPid = m_viewerPid = 0;
        for (const platform::PublishedWindow& window : platform::ListPublishedWindows()) {
            // The titles must match exactly. The handle doubles as the "found" mark: with two
            // windows of the same title the first in the list is kept, and handle and process id
            // come from the same entry.
            if (window.title == kStarterCockpitTitle && m_cockpitWindow == 0) {
                m_cockpitWindow = window.handle;
                m_cockpitPid = window.processId;
            } else if (window.title == kStarterViewerTitle && m_viewerWindow == 0) {
                m_viewerWindow = window.handle;
                m_viewerPid = window.processId;
            }
        }
        m_statusBridgehead->setText(QString("hwnd: %1, pid: %2").arg(m_cockpitWindow).arg(m_cockpitPid));
        m_statusViewer->setText(QString("hwnd: %1, pid: %2").arg(m_viewerWindow).arg(m_viewerPid));
    }
    // Ends the programs found: SIGTERM, and SIGKILL after the platform's close time-out.
    CProcessEnder m_ender{static_cast<int>(platform::kTerminateGraceMs)};
    QTimer m_timer;
    QString m_folder;
    QString m_programPath;
    QStringList m_handOn;
    uint64_t m_cockpitWindow = 0;
    uint64_t m_viewerWindow = 0;
    DWORD m_cockpitPid = 0;
    DWORD m_viewerPid = 0;
    // These widgets belong to the central widget through Qt's parent chain; the pointers are not
    // to be deleted here.
    QLineEdit* m_bridgeheadDir = nullptr;
    QLineEdit* m_cmdArgsBridgehead = nullptr;
    QLineEdit* m_cmdArgsViewer = nullptr;
    QLabel* m_statusBridgehead = nullptr;
    QLabel* m_statusViewer = nullptr;
};

}  // namespace

std::unique_ptr<QMainWindow> CreateStarterWindow(const std::vector<std::string>& arguments,
                                                 const std::string& ownFolder, const std::string& rootVariable)
{
    return std::make_unique<MainWindow>(arguments, ownFolder, rootVariable);
}

// The window is declared after the application and is therefore destroyed before it, as Qt
// requires of widgets.
int RunCockpitStarter(int argc, char** argv)
{
    QApplication application(argc, argv);
    std::vector<std::string> arguments;
    for (const QString& argument : QCoreApplication::arguments())
        arguments.push_back(argument.toStdString());
    // An unset root variable arrives as an empty string, which limits the folder search to the
    // starter's own folder.
    const std::unique_ptr<QMainWindow> window = CreateStarterWindow(
        arguments, QCoreApplication::applicationDirPath().toStdString(), qgetenv("KORVEL_ROOT_DIR").toStdString());
    window->show();
    return application.exec();
}
