// treering: reads numbers into an ordered tree (greater values to the left), prints it in order,
// turns the same nodes in place into a circular doubly linked list, prints one turn of that ring
// and frees every node.
#include <cstdio>
#include <new>

#include "runtime/deep_stack.h"
#include "pictures/draw.h"
#include "console/input.h"
#include "runtime/program.h"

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

// Each insertion walks down from the root: a value greater than the node's goes left, a smaller or
// equal one goes right, so an equal value lands after the earlier ones in order.
static void insertNode(TreeNode*& root, TreeNode* node)
{
    if (root == nullptr) {
        root = node;
        drawTreeStep("after inserting", "root", root, justAdded(node));
        return;
    }
    TreeNode* parent = root;
    for (;;) {
        TreeNode*& link = parent->value < node->value ? parent->left : parent->right;
        if (link == nullptr) {
            link = node;
            drawTreeStep("after inserting", "root", root, justAdded(node));
            return;
        }
        parent = link;
    }
}

// Reads numbers until the answer to the question is 0.
static void buildTree(TreeNode*& root)
{
    int answer = 0;
    do {
        std::printf("Enter a number in the tree: ");
        insertNode(root, newTreeNode(readInt()));
        std::printf("Do you want to add more numbers? [1/0]\n");
        answer = readInt();
    } while (answer != 0);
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
        drawTreeToRingStep("last->right = node; node->left = last", last, node, {{"node", node}, {"last", last}});
    }
    if (node->right != nullptr) {
        TreeNode* first = linkSubtree(node->right);
        while (first->left != nullptr)
            first = first->left;
        first->left = node;
        node->right = first;
        drawTreeToRingStep("first->left = node; node->right = first", node, first, {{"node", node}, {"first", first}});
    }
    drawTreeToRingReturn("linkSubtree returns node", "linkSubtree", "node", node);
    return node;
}

// Turns the whole tree into a chain, closes it and returns its first node (the greatest value).
static TreeNode* treeToRing(TreeNode* root)
{
    if (root == nullptr)
        return nullptr;
    drawTreeToRingStart("before linkSubtree(root)", "root", root);
    linkSubtree(root);
    TreeNode* head = root;
    while (head->left != nullptr)
        head = head->left;
    TreeNode* tail = root;
    while (tail->right != nullptr)
        tail = tail->right;
    head->left = tail;
    tail->right = head;
    drawTreeToRingStep(
        "head->left = tail; tail->right = head", tail, head, {{"head", head}, {"tail", tail}, {"root", root}});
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

int main()
{
    TreeNode* root = nullptr;
    std::printf("Creating binary tree:\n");
    buildTree(root);
    drawTree("tree entered", "root", root);
    // The recursions below go one call per level of the tree, and the entry order decides how
    // tall it is (ascending numbers make one long branch): they run on a deep stack.
    std::printf("Displaying binary tree:\n");
    runOnDeepStack(displayNodes, root, 0);
    drawPendingCalls("linkSubtree", "node", root);
    TreeNode* head = runOnDeepStack(treeToRing, root);
    drawDoubleRing("ring made of the tree's nodes", "head", head, {{"root", root}});
    std::printf("\nDisplaying circular linked list:\n");
    displayNodes(head, 1);
    // Opened just before the root, the ring becomes a chain from the root round to its
    // predecessor, so the release meets every node once.
    root->left->right = nullptr;
    runOnDeepStack(releaseChain, root);
    return 0;
}
