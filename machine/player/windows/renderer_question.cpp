#include "machine/player/windows/renderer_question.h"

#include <dxgi.h>
#include <windows.h>

namespace {

// Microsoft's vendor number: its adapters (the Basic Render Driver, the Basic Display Adapter,
// Hyper-V's video) all draw with the processor.
constexpr UINT microsoft_vendor = 0x1414;

template <typename T>
void release(T*& object) {
    if (object != nullptr) object->Release();
    object = nullptr;
}

}  // namespace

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
