#pragma once
// The engine's ordered container: an intrusive red-black tree whose nodes are also chained in key
// order, so walking from head to tail visits every element sorted. A node whose key is already in
// the tree (a duplicate) stays out of the tree and sits in the list after the nodes of its key.
// Derived trees give the key order and own their nodes; the tree never allocates or frees one.

#include <cstdint>

namespace ts {

class base_tree {
public:
    // The header every element of a derived tree starts with; its key and payload follow it.
    struct Node {
        std::int32_t colour;
        Node* parent; // null at the root
        Node* left;   // the sentinel when absent
        Node* right;
        Node* next; // neighbours in the ordered list, null at the ends
        Node* prev;
    };

    enum : std::int32_t {
        RED = 0,
        BLACK = 1,
        DUPLICATE = 2,
    };

    base_tree(const base_tree&) = delete;
    base_tree& operator=(const base_tree&) = delete;

    // Negative when a orders before b, 0 for equal keys, positive after.
    virtual int _compare(const Node* a, const Node* b) const = 0;

    void _init();
    // Forgets every node without touching them.
    void _clear();
    // The place for a walk that checks the tree's links and colours; this build trusts them.
    void _check() const {}

    // The tree node with the key of inKey, or null.
    Node* _find(const Node* inKey) const;
    Node* _insertMulti(Node* x);
    // Null, with x left unlinked, when the key is already present.
    Node* _insertUnique(Node* x);
    void _erase(Node* x);

    // Tree-order steps: every duplicate of a key has the same neighbours as its tree node.
    Node* _next(const Node* x) const;
    Node* _prev(const Node* x) const;

    std::uint32_t _getSize() const { return _size; }
    Node* _head() const { return head; }
    Node* _tail() const { return tail; }

protected:
    base_tree() = default;
    ~base_tree() = default;

    void _initNode(Node* x);
    Node* _treeNext(const Node* x) const;
    Node* _treePrev(const Node* x) const;
    Node* _findMin(Node* x) const;
    Node* _findMax(Node* x) const;

    // y before x; y after x; x out of the list.
    void _dllInsertBefore(Node* x, Node* y);
    void _dllAddAfter(Node* x, Node* y);
    void _dllErase(Node* x);

    void _rotateLeft(Node* x);
    void _rotateRight(Node* x);
    void _fixInsert(Node* x);
    void _fixErase(Node* x);
    // y takes x's place in the tree: colour, parent link, both children.
    void _replaceTreeNode(Node* x, Node* y);

    Node sentinel; // stands for every missing child; always black
    Node* root;
    std::uint32_t _size;
    Node* head;
    Node* tail;

private:
    Node* _doInsert(Node* x, bool allowDuplicates);
    void _doErase(Node* x);
    // x's list position, just before `before`, or at the end when there is none.
    void _dllLinkBefore(Node* before, Node* x);
    // What stands in x's parent for x.
    void _replaceChild(Node* x, Node* y);
};

} // namespace ts
