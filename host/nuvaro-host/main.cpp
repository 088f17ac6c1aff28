// The demo host: loads the component the way the real host does.
#include "com/Unknown.h"

#include <dlfcn.h>
#include <cstdio>
#include <string>
#include <unistd.h>

int main(int, char**)
{
    char self[4096] = {};
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string dir = n > 0 ? std::string(self, size_t(n)) : std::string("./x");
    dir = dir.substr(0, dir.rfind('/'));
    std::string path = dir + "/libKinohall.so";
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), dlerror());
        return 1;
    }
    std::printf("loaded %s\n", path.c_str());
    dlclose(lib);
    return 0;
}
