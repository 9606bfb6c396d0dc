/*
 * Hands the controller slot's key table to the base chunk.
 */
#include "content/ParameterAssignmetChunk.h"

#include "content/ParameterAssignmetChunkProperty.h"

ParameterAssignmetChunk::ParameterAssignmetChunk() : MsgPackChunk(ParameterAssignmetChunkProperty::table()) {}
