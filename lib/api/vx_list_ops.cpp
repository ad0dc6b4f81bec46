/*
 * Releases a reply's content only when announced, actual and expected class agree.
 */
#include "vx_list_ops.h"

VxPack* replyContent(const VxMessage& reply, int classId) {
  VxPack* content = reply.content();
  if (content == nullptr || content->classId() != reply.contentType() || content->classId() != classId)
    return nullptr;
  return content;
}
