/*
 * Ties the plug-in identification to its key table and checks for its one key.
 */
#include "content/PluginInfoChunk.h"

#include "content/PluginInfoChunkProperty.h"

PluginInfoChunk::PluginInfoChunk() : MsgPackChunk(PluginInfoChunkProperty::table()) {}

bool PluginInfoChunk::validate()
{
    return findPair(&PluginInfoChunkProperty::VSTmagic) != nullptr;
}
