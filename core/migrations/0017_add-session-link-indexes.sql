-- Reading a session's extra services, goal and event links, or one client's clinical
-- records, looked at every row of these tables.
CREATE INDEX IF NOT EXISTS `session_service_additional_session_idx` ON `session_service_additional` (`session_id`);
--> statement-breakpoint
CREATE INDEX IF NOT EXISTS `session_goals_session_idx` ON `session_goals` (`session_id`);
--> statement-breakpoint
CREATE INDEX IF NOT EXISTS `session_events_session_idx` ON `session_events` (`session_id`);
--> statement-breakpoint
CREATE INDEX IF NOT EXISTS `profile_diagnostics_profile_idx` ON `profile_diagnostics` (`profile_id`);
--> statement-breakpoint
CREATE INDEX IF NOT EXISTS `profile_medications_profile_idx` ON `profile_medications` (`profile_id`);
--> statement-breakpoint
CREATE INDEX IF NOT EXISTS `profile_medical_history_profile_idx` ON `profile_medical_history` (`profile_id`);
--> statement-breakpoint
CREATE INDEX IF NOT EXISTS `profile_goals_profile_idx` ON `profile_goals` (`profile_id`);
--> statement-breakpoint
CREATE INDEX IF NOT EXISTS `profile_events_profile_idx` ON `profile_events` (`profile_id`);
--> statement-breakpoint
CREATE INDEX IF NOT EXISTS `profile_metrics_profile_idx` ON `profile_metrics` (`profile_id`);
