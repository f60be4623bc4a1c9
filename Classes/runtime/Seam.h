#pragma once
// A seam: an interface of what the runtime asks of a subsystem that is
// installed later (or never, in tests and headless runs). Until one is
// installed, get() answers with the interface's own do-nothing defaults.
//
//   class StageViewer : public Seam<StageViewer> { public: virtual ... };
//   StageViewer::set(&myViewer);   // not owned; set(nullptr) to remove

namespace runtime {

template <class Interface>
class Seam {
public:
    virtual ~Seam() = default;
    static Interface& get() { return s_installed ? *s_installed : defaults(); }
    static void set(Interface* installed) { s_installed = installed; }
    static bool isInstalled() { return s_installed != nullptr; }

private:
    static Interface& defaults() {
        static Interface fallback;
        return fallback;
    }
    static inline Interface* s_installed = nullptr;
};

}  // namespace runtime
