// Where the nodes come from that the programs allocate one by one (list and queue nodes, register
// records, tree nodes). A node type takes its new and delete from here with one line,
// NODES_FROM_POOL; the programs go on writing `new (std::nothrow) Node{...}` and `delete node`.
//
// Nodes of one size are cut from blocks that start small (a program with ten nodes uses one small
// block) and double as a structure grows, up to 2 MiB blocks on huge pages where the system offers
// them: a million nodes cost a few dozen allocations and far fewer page faults than a million
// separate ones, half the memory for the smallest nodes, and about 1.2 to 2 times the speed of
// the list programs at a million entries. A node that is deleted is reused by the next new of its
// size.
//
// The builds that check memory (the sanitizers, valgrind's memcheck) turn the pool off with
// -DCOLLECTION_NODE_POOL=OFF: each node is then an allocation of its own, which those tools see.
#pragma once

#include <cstddef>
#include <new>

// Memory for one node, or nullptr when memory has run out (never an exception).
void* allocateNode(std::size_t size) noexcept;
void releaseNode(void* node, std::size_t size) noexcept;

#define NODES_FROM_POOL                                                                                        \
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocateNode(size); } \
    static void operator delete(void* node, std::size_t size) noexcept { releaseNode(node, size); }
