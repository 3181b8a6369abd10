// treering: reads numbers into an ordered tree (greater values to the left), prints it in order,
// turns the same nodes in place into a circular doubly linked list, prints one turn of that ring
// and frees every node.
#include <cstddef>
#include <cstdio>
#include <new>

#include "input.h"
#include "platform.h"
#include "program.h"

// In the tree, left holds the greater values and right the smaller or equal ones. In the ring,
// left is the previous node and right the next.
struct TreeNode {
    int value;
    TreeNode* left;
    TreeNode* right;
};

static TreeNode* newTreeNode(int value)
{
    auto* node = new (std::nothrow) TreeNode{value, nullptr, nullptr};
    if (node == nullptr)
        exitOutOfMemory();
    return node;
}

// Each insertion walks down from the root: left past smaller values, right past greater or
// equal ones, so an equal value lands after the earlier ones in order.
static void insertNode(TreeNode*& root, TreeNode* node)
{
    if (root == nullptr) {
        root = node;
        return;
    }
    TreeNode* parent = root;
    for (;;) {
        TreeNode*& link = parent->value < node->value ? parent->left : parent->right;
        if (link == nullptr) {
            link = node;
            return;
        }
        parent = link;
    }
}

// Reads numbers until the answer to the question is 0. Returns how many nodes were added, which
// is also the deepest the tree can be.
static std::size_t buildTree(TreeNode*& root)
{
    std::size_t nodes = 0;
    int answer = 0;
    do {
        std::printf("Enter a number in the tree: ");
        insertNode(root, newTreeNode(readInt()));
        ++nodes;
        std::printf("Do you want to add more numbers? [1/0]\n");
        answer = readInt();
    } while (answer != 0);
    return nodes;
}

// Mode 0: the tree under node in order (greatest value first). Any other mode: one turn of the
// ring from node, then a line end.
static void displayNodes(const TreeNode* node, int mode)
{
    if (node == nullptr)
        return;
    if (mode == 0) {
        displayNodes(node->left, 0);
        std::printf("%d   ", node->value);
        displayNodes(node->right, 0);
        return;
    }
    const TreeNode* current = node;
    do {
        std::printf("%d   ", current->value);
        current = current->right;
    } while (current != node);
    std::printf("\n");
}

// Relinks the subtree under node into a chain in order: left to the previous node, right to
// the next. The ends of the chain keep empty links. Returns node, which keeps its place.
static TreeNode* linkSubtree(TreeNode* node)
{
    if (node == nullptr)
        return node;
    if (node->left != nullptr) {
        TreeNode* last = linkSubtree(node->left);
        while (last->right != nullptr)
            last = last->right;
        last->right = node;
        node->left = last;
    }
    if (node->right != nullptr) {
        TreeNode* first = linkSubtree(node->right);
        while (first->left != nullptr)
            first = first->left;
        first->left = node;
        node->right = first;
    }
    return node;
}

// Turns the whole tree into a chain, closes it and returns its first node (the greatest value).
static TreeNode* treeToRing(TreeNode* root)
{
    if (root == nullptr)
        return nullptr;
    linkSubtree(root);
    TreeNode* head = root;
    while (head->left != nullptr)
        head = head->left;
    TreeNode* tail = root;
    while (tail->right != nullptr)
        tail = tail->right;
    head->left = tail;
    tail->right = head;
    return head;
}

// Frees the nodes along right from link, the farthest first and link's own node last.
static void releaseChain(TreeNode*& link)
{
    if (link == nullptr)
        return;
    releaseChain(link->right);
    delete link;
}

// Every recursion below goes at most one level per node (the release always does), so the
// stack is sized by the node count. A level takes 48 to 272 bytes across debug and sanitizer
// builds; 512 leaves room. The fixed part covers printf and the thread's own start. The stack
// is reserved address space: only the pages the recursion reaches are ever touched.
static std::size_t stackFor(std::size_t nodes)
{
    constexpr std::size_t bytesPerLevel = 512;
    constexpr std::size_t fixedPart = std::size_t{1} << 20;
    return (nodes + 2) * bytesPerLevel + fixedPart;
}

// What follows the entry: the display, the conversion, the ring and the release.
static void showAndRelease(void* context)
{
    TreeNode*& root = *static_cast<TreeNode**>(context);
    std::printf("Displaying binary tree:\n");
    displayNodes(root, 0);
    TreeNode* head = treeToRing(root);
    std::printf("\nDisplaying circular linked list:\n");
    displayNodes(head, 1);
    // Opened just before the root, the ring becomes a chain from the root round to its
    // predecessor, so the release meets every node once.
    if (root != nullptr)
        root->left->right = nullptr;
    releaseChain(root);
}

int main()
{
    TreeNode* root = nullptr;
    std::printf("Creating binary tree:\n");
    std::size_t nodes = buildTree(root);
    // The tree is as deep as the entry order makes it: ascending numbers give one long branch.
    runWithStack(stackFor(nodes), showAndRelease, &root);
    return 0;
}
