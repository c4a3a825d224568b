#pragma once
// The demo's network scale: korva-scale-sim started on a free loopback port, playing an empty
// scale and then one box settling on it; stopped (by its own process id) when the demo ends.
#include <sys/types.h>

#include <string>

namespace korva::tools {

class BalancaSimulada {
public:
    // Starts the simulator at `programa` with the box's gross weight in kg; raises
    // std::runtime_error when it cannot start or says no port.
    BalancaSimulada(const std::string& programa, double bruto);
    ~BalancaSimulada();
    BalancaSimulada(const BalancaSimulada&) = delete;
    BalancaSimulada& operator=(const BalancaSimulada&) = delete;

    // The loopback port the simulator listens on.
    int porta() const { return porta_; }

private:
    // Stops the simulator this object started, by its process id, and waits for it.
    void para();

    pid_t pid_ = -1;
    int porta_ = 0;
};

}  // namespace korva::tools
