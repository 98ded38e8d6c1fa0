/** The analytics target of a video player. */
export type VideoTracking = { mediaId: string; lectureId?: string };

/**
 * Where a video starts and whom it tells about watching. The callbacks are taken when the
 * player starts, so a report made while a player goes away reaches that player's own callbacks.
 */
export type VideoProgress = {
  startPositionSec?: number;
  onProgress?: (positionSec: number, watchedSec: number) => void;
  onCompleted?: () => void;
};
