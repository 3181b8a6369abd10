// Where the nodes the programs allocate one by one come from (list and queue nodes, register
// records, tree nodes). A node type takes its new and delete from here with FROM_NODE_POOL;
// the programs go on writing `new (std::nothrow) Node{...}` and `delete node`.
//
// Nodes of one size are cut from blocks that start small (a program with ten nodes uses one
// small block) and double as a structure grows, up to 2 MiB blocks backed by huge pages where the
// system offers them: a million nodes cost a few dozen allocations and far fewer page faults than
// a million separate ones. A node that is deleted is reused by the next new of its size.
//
// Under AddressSanitizer and under valgrind's memory checker the pool steps aside and every node
// is an allocation of its own, so that those tools still see each node, and a use after delete
// shows.
#pragma once

#include <cstddef>
#include <new>

// Memory for one node, or nullptr when memory has run out (never an exception).
void* allocateNode(std::size_t size) noexcept;
void releaseNode(void* node, std::size_t size) noexcept;

// How many nodes are allocated now: all of them, or those of one type.
std::size_t liveNodes();
std::size_t liveNodesOfSize(std::size_t size);
template <typename Node>
std::size_t liveNodes()
{
    return liveNodesOfSize(sizeof(Node));
}

#define FROM_NODE_POOL                                                                                   \
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocateNode(size); } \
    static void operator delete(void* node, std::size_t size) noexcept { releaseNode(node, size); }
