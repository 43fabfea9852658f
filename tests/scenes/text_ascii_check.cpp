// Reads each VRML97 world with Coin3D and fails when a Text node shows a character outside
// ASCII: view3dscene's own font has none of them, so Russian in Text comes out as "????" and
// the player opens with warnings. Coin expands PROTO instances, so a string that reaches Text
// through a PROTO field is caught where it lands. Russian on the scenes is drawn as geometry
// (tools/scenes/font.py).
#include "CheckEachWorld.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/VRMLnodes/SoVRMLText.h>
#include <Inventor/fields/SoMFNode.h>
#include <Inventor/fields/SoMFString.h>
#include <Inventor/fields/SoSFNode.h>
#include <Inventor/lists/SoFieldList.h>
#include <Inventor/nodes/SoSeparator.h>
#include <cstdio>
#include <set>

namespace {
bool IsAscii(const char* text)
{
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c != 0; ++c)
        if (*c >= 0x80)
            return false;
    return true;
}

// Visits every node reachable through node fields (VRML97 nodes keep their children there,
// PROTO instances included) and checks each Text's strings once.
void Walk(const SoNode* node, const char* path, std::set<const SoNode*>& seen, int& texts,
          int& foreign)
{
    if (node == nullptr || !seen.insert(node).second)
        return;
    if (node->isOfType(SoVRMLText::getClassTypeId())) {
        ++texts;
        const auto* strings = static_cast<const SoMFString*>(node->getField("string"));
        for (int k = 0; k < strings->getNum(); ++k) {
            const char* line = (*strings)[k].getString();
            if (!IsAscii(line)) {
                std::fprintf(stderr, "%s: Text string \"%s\" is not ASCII\n", path, line);
                ++foreign;
            }
        }
    }
    SoFieldList fields;
    node->getFields(fields);
    for (int i = 0; i < fields.getLength(); ++i) {
        const SoField* field = fields[i];
        if (field->isOfType(SoSFNode::getClassTypeId())) {
            Walk(static_cast<const SoSFNode*>(field)->getValue(), path, seen, texts, foreign);
        } else if (field->isOfType(SoMFNode::getClassTypeId())) {
            const auto* nodes = static_cast<const SoMFNode*>(field);
            for (int k = 0; k < nodes->getNum(); ++k)
                Walk((*nodes)[k], path, seen, texts, foreign);
        }
    }
}

// Returns the number of non-ASCII strings in the world's Text nodes, or -1 when unreadable.
int CountForeignStrings(const char* path)
{
    SoInput input;
    if (!input.openFile(path)) {
        std::fprintf(stderr, "%s: cannot open\n", path);
        return -1;
    }
    SoSeparator* root = SoDB::readAll(&input);
    input.closeFile();
    if (root == nullptr) {
        std::fprintf(stderr, "%s: Coin read no scene graph\n", path);
        return -1;
    }
    root->ref();

    int texts = 0;
    int foreign = 0;
    std::set<const SoNode*> seen;
    for (int i = 0; i < root->getNumChildren(); ++i)
        Walk(root->getChild(i), path, seen, texts, foreign);
    std::printf("%s: %d Text node(s), %d non-ASCII string(s)\n", path, texts, foreign);
    root->unref();
    return foreign;
}
} // namespace

int main(int argc, char** argv)
{
    return CheckEachWorld(
        argc, argv, [] {}, [](const char* path) { return CountForeignStrings(path) == 0; });
}
