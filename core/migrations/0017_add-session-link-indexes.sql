-- Reading a session's extra services, goal and event links looked at every row of these tables.
CREATE INDEX IF NOT EXISTS `session_service_additional_session_idx` ON `session_service_additional` (`session_id`);
--> statement-breakpoint
CREATE INDEX IF NOT EXISTS `session_goals_session_idx` ON `session_goals` (`session_id`);
--> statement-breakpoint
CREATE INDEX IF NOT EXISTS `session_events_session_idx` ON `session_events` (`session_id`);
