// The objects of one kind alive in this process (services, mission windows), so that the
// module's detach can reach each of them before the module goes. UI thread only.
#pragma once

#include <algorithm>
#include <vector>

template <typename T>
class CLiveObjects {
public:
    // Makes the list now, so that it is destroyed only after exit handlers registered later.
    static void Prepare() { List(); }
    static void Add(T* pObject) { List().push_back(pObject); }
    static void Remove(T* pObject) {
        auto& list = List();
        list.erase(std::remove(list.begin(), list.end(), pObject), list.end());
    }
    // A copy, so that the caller may end objects while it walks them.
    static std::vector<T*> All() { return List(); }

private:
    static std::vector<T*>& List() {
        static std::vector<T*> list;
        return list;
    }
};
