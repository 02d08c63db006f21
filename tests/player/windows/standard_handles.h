// For the Windows tests that make a console of their own: the program's standard handles, given
// back when the keeper ends. A console made (AllocConsole) becomes the program's standard handles
// and freeing it closes them; left so, a later test would hand their closed numbers on. A death
// test gives its child this program's standard handles, and a number taken meanwhile by the pipe
// the child reports through made the child's output that report (GoogleTest then read "illegal
// return").
#pragma once

#include <windows.h>

class standard_handles_kept {
  public:
    standard_handles_kept() {
        for (int i = 0; i < 3; ++i) kept_[i] = GetStdHandle(names_[i]);
    }
    ~standard_handles_kept() {
        for (int i = 0; i < 3; ++i) SetStdHandle(names_[i], kept_[i]);
    }
    standard_handles_kept(const standard_handles_kept&) = delete;
    standard_handles_kept& operator=(const standard_handles_kept&) = delete;

  private:
    static constexpr DWORD names_[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    HANDLE kept_[3] = {};
};
