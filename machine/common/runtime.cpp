// The runtime's random numbers, clock, exit, memory and files, and the speaker.
#include "machine/common/backend.h"
#include "machine/common/files.h"
#include "machine/common/internal.h"

namespace {

uint32_t rand_state = 1;

}  // namespace

void reset_runtime() { rand_state = 1; }

int dos_rand() {
    rand_state = rand_state * 22695477u + 1u;
    return static_cast<int>((rand_state >> 16) & 0x7FFF);
}

void dos_srand(unsigned seed) { rand_state = seed; }

uint32_t machine_rand_state() { return rand_state; }

long dos_time(long* t) {
    long now = backend_time();
    if (t != nullptr) *t = now;
    return now;
}

void dos_exit(int status) { backend_exit(status); }

void* farmalloc(unsigned long size) { return backend_alloc(size); }

void farfree(void* block) {
    if (block != nullptr) backend_free(block);
}

FILE* dos_fopen(const char* name, const char* mode) {
    if (name == nullptr || mode == nullptr) return nullptr;
    return backend_open_file(name, mode);
}

long dos_read(FILE* file, void* buffer, unsigned long n) {
    backend_reading_file();
    return static_cast<long>(data_file_read(file, buffer, n));
}

long dos_read_at(FILE* file, void* buffer, unsigned long n, uint64_t offset) {
    backend_reading_file();
    return static_cast<long>(data_file_read_at(file, buffer, n, offset));
}

int64_t dos_file_size(FILE* file) { return data_file_size(file); }

// A frequency of 0 cannot be programmed into the timer chip; it is taken as silence.
void sound(unsigned freq) { backend_speaker(freq); }

void nosound() { backend_speaker(0); }
