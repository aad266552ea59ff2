#pragma once
// Shows the VirtualScreen to the sysop (TerminalView), or nothing at all.

#include <string>
#include <vector>

class VirtualScreen;

class ScreenMirror {
  public:
    virtual ~ScreenMirror() = default;
    virtual void Present(const VirtualScreen& screen) = 0;  // draw what changed
    virtual void Suspend() = 0;  // hand the terminal back (shell, child program)
    virtual void Resume() = 0;   // take it again and repaint everything
    virtual void Bell() = 0;     // the local bell
    // A sysop's terminal is there to see the screen (the status rows are kept
    // for it): without one, nothing that is only shown needs the door awake.
    virtual bool HasConsole() = 0;
    // Hands the terminal back for good and leaves plain lines on its normal
    // screen (a failure's on the error stream): a console utility's last words.
    virtual void LeaveLines(const std::vector<std::string>& lines, bool failure) = 0;
};

class NoMirror : public ScreenMirror {
  public:
    void Present(const VirtualScreen&) override {}
    void Suspend() override {}
    void Resume() override {}
    void Bell() override {}
    bool HasConsole() override { return false; }
    void LeaveLines(const std::vector<std::string>&, bool) override {}
};
