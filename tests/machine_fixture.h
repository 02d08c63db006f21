// Helpers the tests share for running code on the virtual machine.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>

#include "machine/virtual/vm.h"

// Runs body on the machine; the run must end with the body, not at a stop time or an exit.
inline void Run_On_Machine(const std::function<void()>& body) {
    vm_outcome outcome = vm_run(body);
    EXPECT_FALSE(outcome.stopped) << "the run was cut short at " << outcome.end_ms << " ms";
    EXPECT_FALSE(outcome.exited);
}

// A palette register's red, green and blue as the machine holds them.
using rgb = std::array<uint8_t, 3>;
inline rgb Register(int reg) {
    rgb c{};
    vm_palette(reg, c.data());
    return c;
}
