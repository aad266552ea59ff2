#include "platform/exit_guard.h"

#include <cstdlib>
#include <exception>
#include <utility>
#include <vector>

namespace {

struct Restore {
    int id;
    std::function<void()> run;
};

std::vector<Restore>& Restores() {
    static auto* restores = new std::vector<Restore>;  // outlives static destructors
    return *restores;
}

std::terminate_handler previousTerminate = nullptr;

void RestoreThenTerminate() {
    RunExitRestores();
    if (previousTerminate) previousTerminate();
    std::abort();
}

void InstallHooksOnce() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    std::atexit(RunExitRestores);
    previousTerminate = std::set_terminate(RestoreThenTerminate);
}

}  // namespace

int AddExitRestore(std::function<void()> restore) {
    InstallHooksOnce();
    static int nextId = 1;
    Restores().push_back({nextId, std::move(restore)});
    return nextId++;
}

void RemoveExitRestore(int id) {
    auto& restores = Restores();
    for (auto it = restores.begin(); it != restores.end(); ++it) {
        if (it->id == id) {
            restores.erase(it);
            return;
        }
    }
}

void RunExitRestores() {
    auto& restores = Restores();
    while (!restores.empty()) {
        Restore last = std::move(restores.back());
        restores.pop_back();
        last.run();
    }
}
