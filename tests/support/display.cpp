#include "support/display.h"

#include <QDeadlineTimer>
#include <QTest>

#include "platform/os/files.h"
#include "support/stand_in.h"

namespace zq {
namespace {

using namespace std::chrono_literals;

constexpr QSize kScreen(1120, 760);
constexpr auto kPatience = 90s;

/// With these the window manager takes no key for itself.
constexpr auto kManagerSettings =
    R"(<openbox_config xmlns="http://openbox.org/3.4/rc"><theme><name>Clearlooks</name></theme></openbox_config>)";

/// A button that is pressed, or a caret that blinks, stays well below this share of the screen.
constexpr double kMuch = 0.02;

double ShareChanged(const QImage& before, const QImage& after) {
    int changed = 0;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            changed += before.pixel(x, y) != after.pixel(x, y) ? 1 : 0;
        }
    }
    return static_cast<double>(changed) / (before.width() * before.height());
}

}  // namespace

void Await(const QString& what, const std::function<bool()>& happened) {
    const QDeadlineTimer deadline(kPatience);
    while (!happened()) {
        if (deadline.hasExpired()) {
            throw std::runtime_error("Waited in vain for " + what.toStdString());
        }
        QTest::qWait(50);
    }
}

VirtualDisplay::VirtualDisplay() {
    TieToTestProgram(server);
    // It picks a free display, and prints its number once it accepts clients. With -r no key repeats, however
    // long a busy machine holds it down.
    server.start("Xvfb", {"-displayfd", "1", "-screen", "0",
                          QString("%1x%2x24").arg(kScreen.width()).arg(kScreen.height()), "-fbdir",
                          folder.Path(), "-r", "-nocursor", "-nolisten", "tcp", "-noreset"});
    while (!server.canReadLine()) {
        if (!server.waitForReadyRead()) {
            throw std::runtime_error("Xvfb did not start: " + server.readAllStandardError().toStdString());
        }
    }
    environment.insert("DISPLAY", ":" + server.readLine().trimmed());
    environment.insert("QT_QPA_PLATFORM", "xcb");

    const QString ready = folder.Path("managed");
    const QString settings = folder.Path("openbox.xml");
    WriteFile(settings, kManagerSettings);
    Launch("openbox",
           {"--sm-disable", "--config-file", settings, "--startup", QString("touch '%1'").arg(ready)});
    Await("the window manager", [&] { return QFile::exists(ready); });
}

VirtualDisplay::~VirtualDisplay() {
    for (const auto& program : programs) {
        program->kill();
        program->waitForFinished();
    }
    server.terminate();
    server.waitForFinished();
}

QProcess& VirtualDisplay::Launch(const QString& program, const QStringList& arguments) {
    QProcess& process = *programs.emplace_back(std::make_unique<QProcess>());
    TieToTestProgram(process);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    return process;
}

void VirtualDisplay::TurnTo(const QString& title) const {
    Await("the window " + title, [&] {
        const QString window = FindWindow(title);
        return !window.isEmpty() && Xdotool({"windowactivate", window, "getwindowfocus"}) == window;
    });
}

void VirtualDisplay::Press(const QStringList& keys) const {
    EXPECT_TRUE(Xdotool(QStringList{"key", "--delay", "50"} + keys));
}

void VirtualDisplay::Type(const QString& text) const {
    EXPECT_TRUE(Xdotool({"type", "--", text}));
}

void VirtualDisplay::Close(const QString& title, const QStringList& keys) const {
    TurnTo(title);
    Press(keys);
    Await("the end of the window " + title, [&] { return FindWindow(title).isEmpty(); });
}

void VirtualDisplay::PressAndWatch(const QStringList& keys) const {
    const QImage before = Picture();
    Press(keys);
    Await("the screen to change after " + keys.join(' '),
          [&] { return ShareChanged(before, Frame()) > kMuch; });
}

QImage VirtualDisplay::Picture() const {
    QImage picture = Frame();
    Await("the screen to come to rest", [&] {
        QTest::qWait(250);
        const QImage before = std::exchange(picture, Frame());
        return ShareChanged(before, picture) < kMuch / 100;
    });
    return picture;
}

QString VirtualDisplay::FindWindow(const QString& title) const {
    return Xdotool({"search", "--onlyvisible", "--limit", "1", "--name", title}).value_or(QString());
}

// Xvfb keeps the screen in a file that ends with the pixels.
QImage VirtualDisplay::Frame() const {
    QImage frame(kScreen, QImage::Format_RGB32);
    const QByteArray pixels = ReadFile(folder.Path("Xvfb_screen0")).last(frame.sizeInBytes());
    std::ranges::copy(pixels, frame.bits());
    return frame;
}

std::optional<QString> VirtualDisplay::Xdotool(const QStringList& arguments) const {
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start("xdotool", arguments);
    if (!tool.waitForFinished() || tool.exitCode() != 0) {
        return std::nullopt;
    }
    return tool.readAllStandardOutput().trimmed();
}

}  // namespace zq
