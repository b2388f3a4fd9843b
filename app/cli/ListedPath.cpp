#include "ListedPath.h"

std::string ListedPath(const std::string& path) {
    std::string listed;
    listed.reserve(path.size());
    for (const char c : path) {
        switch (c) {
            case '\\':
                listed += "\\\\";
                break;
            case '\n':
                listed += "\\n";
                break;
            case '\t':
                listed += "\\t";
                break;
            default:
                listed += c;
        }
    }
    return listed;
}
