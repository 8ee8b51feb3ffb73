#pragma once

#include <map>
#include <typeindex>
#include <typeinfo>

namespace lumoApplication
{
    /** An ordered map from an int key to a member operation of the owning class. Every
        entry keeps the operation under one common member-operation type together with
        the type of the operation's own signature, so a caller can check what it runs. */
    template <class Owner, class Signature>
    class FunctionMap
    {
    public:
        using Operation = Signature Owner::*;

        struct Entry
        {
            Operation operation;
            std::type_index signature;
        };

        void insert (int key, Operation operation)
        {
            entries.insert_or_assign (key, Entry { operation, std::type_index (typeid (Signature)) });
        }

        /** Null when the key has no entry. */
        const Entry* find (int key) const
        {
            auto it = entries.find (key);
            return it == entries.end() ? nullptr : &it->second;
        }

    private:
        std::map<int, Entry> entries;
    };
}
