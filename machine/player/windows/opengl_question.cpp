// The renderer question on Windows (platform.h), answered in the game's own process: Windows has
// no fork, and its display adapters are described by DXGI without making a device, at once and
// without loading a driver. Whether the GPU draws is whether the adapter the desktop is shown on
// draws with the processor: Microsoft's Basic Render Driver or Basic Display Adapter (a machine
// or a virtual machine without a graphics driver), or any adapter DXGI marks as software. Then
// the game draws with SDL's software renderer, which costs far less there than Direct3D
// emulated in software. Where DXGI cannot say, no GPU is known to be missing: the GPU's renderer.
#include <dxgi.h>
#include <windows.h>

#include "machine/player/platform.h"

namespace {

// Microsoft's vendor number: its adapters (the Basic Render Driver, the Basic Display Adapter,
// Hyper-V's video) all draw with the processor.
constexpr UINT microsoft_vendor = 0x1414;

template <typename T>
void release(T*& object) {
    if (object != nullptr) object->Release();
    object = nullptr;
}

bool display_draws_in_software() {
    // DXGI is loaded only for the question, and only if it is there.
    HMODULE dxgi = LoadLibraryW(L"dxgi.dll");
    if (dxgi == nullptr) return false;
    using create_factory = HRESULT(WINAPI*)(REFIID, void**);
    // Through void*: GetProcAddress's type is a function's of no arguments.
    const auto create = reinterpret_cast<create_factory>(
        reinterpret_cast<void*>(GetProcAddress(dxgi, "CreateDXGIFactory1")));
    bool software = false;
    IDXGIFactory1* factory = nullptr;
    if (create != nullptr &&
        SUCCEEDED(create(__uuidof(IDXGIFactory1), reinterpret_cast<void**>(&factory)))) {
        // Adapter 0 shows the desktop's primary display.
        IDXGIAdapter1* adapter = nullptr;
        DXGI_ADAPTER_DESC1 desc{};
        if (factory->EnumAdapters1(0, &adapter) == S_OK && SUCCEEDED(adapter->GetDesc1(&desc)))
            software =
                (desc.Flags & DXGI_ADAPTER_FLAG_SOFTWARE) != 0 || desc.VendorId == microsoft_vendor;
        release(adapter);
    }
    release(factory);
    FreeLibrary(dxgi);
    return software;
}

}  // namespace

// Asked when the answer is wanted: it takes no time worth putting early.
void platform_opengl_ask_early() {}

bool platform_opengl_is_software() {
    static const bool software = display_draws_in_software();
    return software;
}

// Nothing runs beside the game to be told.
void platform_opengl_forget() {}
