#include "support/display.h"

#include "support/stand_in.h"

namespace zq {

VirtualDisplay::VirtualDisplay() {
    TieToTestProgram(server);
    // It picks a free display, and prints its number once it accepts clients.
    server.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x900x24", "-nolisten", "tcp", "-noreset"});
    while (!server.canReadLine()) {
        if (!server.waitForReadyRead()) {
            throw std::runtime_error("Xvfb did not start: " + server.readAllStandardError().toStdString());
        }
    }
    environment.insert("DISPLAY", ":" + server.readLine().trimmed());
    environment.insert("QT_QPA_PLATFORM", "xcb");
}

VirtualDisplay::~VirtualDisplay() {
    for (const auto& program : programs) {
        program->kill();
        program->waitForFinished();
    }
    server.terminate();
    server.waitForFinished();
}

QProcess& VirtualDisplay::Launch(const QString& program) {
    QProcess& process = *programs.emplace_back(std::make_unique<QProcess>());
    TieToTestProgram(process);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, QStringList());
    return process;
}

QString VirtualDisplay::WaitFor(const QString& title) const {
    return Xdotool({"search", "--sync", "--onlyvisible", "--limit", "1", "--name", title});
}

void VirtualDisplay::Press(const QString& title, const QStringList& keys) const {
    std::ignore =
        Xdotool(QStringList{"windowfocus", "--sync", WaitFor(title), "key", "--delay", "100"} + keys);
}

QString VirtualDisplay::Xdotool(const QStringList& arguments) const {
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start("xdotool", arguments);
    if (!tool.waitForFinished() || tool.exitCode() != 0) {
        throw std::runtime_error("No success: xdotool " + arguments.join(' ').toStdString());
    }
    return tool.readAllStandardOutput().trimmed();
}

}  // namespace zq
